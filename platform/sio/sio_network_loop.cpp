#include "platform/sio/sio_network_loop.h"

#include <algorithm>
#include <vector>

namespace sio {
namespace detail {

namespace {

// Loops whose pending work a bound cut short: kept, reachable, until the process ends.
void keepUntilExit(std::shared_ptr<network_loop> loop) {
    static std::mutex* const lock = new std::mutex;
    static std::vector<std::shared_ptr<network_loop>>* const kept = new std::vector<std::shared_ptr<network_loop>>;
    std::lock_guard<std::mutex> g(*lock);
    if (std::find(kept->begin(), kept->end(), loop) == kept->end()) kept->push_back(std::move(loop));
}

}  // namespace

std::shared_ptr<network_loop> network_loop::shared() {
    static const std::shared_ptr<network_loop> loop = create();
    return loop;
}

std::shared_ptr<network_loop> network_loop::create() { return std::shared_ptr<network_loop>(new network_loop()); }

network_loop::~network_loop() {
    // The last reference goes on the thread itself only as it leaves (its own hold on the
    // loop): there is nothing left to wait for.
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void network_loop::acquire() {
    std::lock_guard<std::mutex> g(mutex_);
    if (holds_++ == 0) work_.emplace(io_.get_executor());
    // A running thread goes on, even one whose loop has just run out of work: run() sees the
    // new hold. (From a handler the thread is running by definition.)
    if (!running_) startThread();
}

void network_loop::startThread() {
    // Called with mutex_ held and no thread in the loop: the last one has left it for good,
    // so nothing else touches the loop while it is restarted. One that left without being
    // joined is past its last step on the loop.
    if (thread_.joinable()) thread_.join();
    io_.restart();
    running_ = true;
    thread_ = std::thread([self = shared_from_this()] { self->run(); });
}

void network_loop::release() {
    std::lock_guard<std::mutex> g(mutex_);
    if (--holds_ == 0) work_.reset();
}

bool network_loop::running() const {
    std::lock_guard<std::mutex> g(mutex_);
    return running_;
}

bool network_loop::finish_released(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto leftOrHeld = [this] { return !running_ || holds_ > 0; };
    if (holds_ > 0 || !thread_.joinable()) return true;
    // A bound shared with loops waited for before this one may be spent already.
    const bool timeLeft = std::chrono::steady_clock::now() < deadline;
    const bool finished = left_.wait_until(lock, deadline, leftOrHeld);
    if (holds_ > 0) return true;  // needed again meanwhile: the thread goes on for the new holder
    if (!finished) {
        if (timeLeft) count(&tally::boundsRunOut);
        // What is left (a connection attempt or a close waiting on a silent peer) would hold
        // the thread for seconds more: the thread leaves after the handler it is running.
        io_.stop();
        count(&tally::threadsStopped);
        const bool left = left_.wait_for(lock, kLeaveBound, leftOrHeld);
        if (holds_ > 0) return true;
        if (!left) {
            lock.unlock();
            keepUntilExit(shared_from_this());
            return false;
        }
    }
    // Another caller that waited for the same thread may have joined it already.
    if (!thread_.joinable()) return finished;
    std::thread thread = std::move(thread_);
    lock.unlock();
    thread.join();
    if (!finished) keepUntilExit(shared_from_this());
    return finished;
}

network_loop::stop_counts network_loop::tally::read() const {
    stop_counts counts;
    counts.links_cut = linksCut.load();
    counts.graces_run_out = gracesRunOut.load();
    counts.threads_stopped = threadsStopped.load();
    counts.bounds_run_out = boundsRunOut.load();
    return counts;
}

network_loop::tally& network_loop::everyLoop() {
    // Never destroyed: a thread left in a handler past its bound may still count during the exit.
    static tally* const every = new tally;
    return *every;
}

void network_loop::count(std::atomic<unsigned> tally::*which) {
    (counts_.*which).fetch_add(1);
    (everyLoop().*which).fetch_add(1);
}

network_loop::stop_counts network_loop::stops() const { return counts_.read(); }

network_loop::stop_counts network_loop::stops_of_every_loop() { return everyLoop().read(); }

void network_loop::run() {
    threadId_.store(std::this_thread::get_id());
    for (;;) {
        io_.run();
        std::lock_guard<std::mutex> g(mutex_);
        if (holds_ == 0) {
            threadId_.store(std::thread::id());
            running_ = false;
            left_.notify_all();
            return;
        }
        // Held again just as the loop ran out of work (or was stopped).
        io_.restart();
    }
}

}  // namespace detail
}  // namespace sio
