#pragma once
// A test's helper thread that cannot outlive the test body. A failed ASSERT_* or an exception
// leaves the body while the thread runs; a plain std::thread then ends the whole program
// ("terminate called") and hides every later result. This one, when it goes out of scope,
// first runs the stop action (which tells a looping thread to finish) and then joins.
// Declare it after everything the thread uses, so that it is joined before those go.

#include <functional>
#include <thread>
#include <utility>

namespace Velmor {
namespace Testing {

class JoiningThread {
public:
    template <typename Body>
    explicit JoiningThread(Body&& body, std::function<void()> stop = {})
        : stop_(std::move(stop)), thread_(std::forward<Body>(body)) {}
    ~JoiningThread() { join(); }
    JoiningThread(JoiningThread&&) = default;  // so that a test can keep several in a vector
    JoiningThread(const JoiningThread&) = delete;
    JoiningThread& operator=(const JoiningThread&) = delete;

    // Stops and joins now; later calls do nothing.
    void join() {
        if (!thread_.joinable()) return;
        if (stop_) stop_();
        thread_.join();
    }

private:
    std::function<void()> stop_;
    std::thread thread_;
};

}  // namespace Testing
}  // namespace Velmor
