#include "platform/sio/sio_network_loop.h"

namespace sio {
namespace detail {

std::shared_ptr<network_loop> network_loop::shared() {
    static const std::shared_ptr<network_loop> loop = create();
    return loop;
}

std::shared_ptr<network_loop> network_loop::create() { return std::shared_ptr<network_loop>(new network_loop()); }

void network_loop::acquire() {
    std::lock_guard<std::mutex> g(mutex_);
    if (holds_++ == 0) work_.emplace(io_.get_executor());
    // A running thread goes on, even one whose loop has just run out of work: run() sees the
    // new hold. (From a handler the thread is running by definition.)
    if (!running_) startThread();
}

void network_loop::startThread() {
    // Called with mutex_ held and no thread in the loop: the last one has left it for good,
    // so nothing else touches the loop while it is restarted.
    io_.restart();
    running_ = true;
    std::thread([self = shared_from_this()] { self->run(); }).detach();
}

void network_loop::release() {
    std::lock_guard<std::mutex> g(mutex_);
    if (--holds_ == 0) work_.reset();
}

bool network_loop::running() const {
    std::lock_guard<std::mutex> g(mutex_);
    return running_;
}

void network_loop::run() {
    threadId_.store(std::this_thread::get_id());
    for (;;) {
        io_.run();
        std::lock_guard<std::mutex> g(mutex_);
        if (holds_ == 0) {
            threadId_.store(std::thread::id());
            running_ = false;
            return;
        }
        // Held again just as the loop ran out of work.
        io_.restart();
    }
}

}  // namespace detail
}  // namespace sio
