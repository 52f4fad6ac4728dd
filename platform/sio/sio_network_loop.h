#pragma once
// A network thread for socket.io clients. The market connections of both sites share one:
// a thread per connection cost each a wake, cold caches and a hand-over of its own for every
// message, and on one thread the messages that arrive together on several connections are
// read in one wake. A connection whose messages must not wait behind the market's (an
// account's orders and positions) has a loop of its own.
//
// The thread runs while at least one client holds the loop: it starts with the first hold
// and ends once the last is released and what is still pending on the loop (a connection
// finishing its close) is done. Every handler of the loop's clients runs on it, one at a time.
// The client that lets go last joins the thread (finish_released), so that no handler runs
// once the process goes on to its exit: a detached thread would still be finishing the last
// handlers of dropped connections while the libraries' statics are destroyed under it. That
// wait is bounded, so that a peer answering nothing never holds the exit up: past the bound
// the thread leaves what is pending queued (see finish_released).
// Threading: acquire, release and on_thread from any thread, also from the network thread;
// finish_released from any other thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace sio {
namespace detail {

class network_loop : public std::enable_shared_from_this<network_loop> {
public:
    // The loop the market connections share.
    static std::shared_ptr<network_loop> shared();
    // A loop of one's own. A running thread holds its loop, so the loop outlives a connection
    // still closing on it after its client is gone.
    static std::shared_ptr<network_loop> create();
    ~network_loop();

    boost::asio::io_context& io() { return io_; }
    bool on_thread() const { return std::this_thread::get_id() == threadId_.load(); }

    // A client needs the thread from now on: starts it when it does not run.
    void acquire();
    // One holder less; the thread ends once none is left and nothing is pending.
    void release();
    // Whether the thread is running (or about to end).
    bool running() const;
    // Called by a client after it let go of the loop, not on the network thread. While others
    // still hold the loop, nothing. Otherwise waits until `deadline` for the thread to finish
    // what is pending, then stops what is left, waits up to kLeaveBound more for the thread to
    // leave the handler it is running, and joins it. Several loops let go together share one
    // deadline. Answers false when the deadline cut pending work short: that work stays
    // queued and the loop is kept until the process ends (destroying it would run the
    // connections' clean-up during the exit); a client that holds the loop again later runs
    // it first (connections given up finishing their close; their handlers ignore what is no
    // longer theirs). A handler that does not return within kLeaveBound is left to finish on
    // its thread, which this call does not join: the loop's next finish_released (every
    // client's destruction makes one, after waiting for its own listener still running)
    // joins it once it has left. The library's handlers never wait, so such a handler is a
    // listener waiting for another thread, which clients must not do (sio_client.h), or a
    // thread the machine has not run for that long: a wait without a bound would never end
    // in the first case when the thread waited for is the one waiting here.
    bool finish_released(std::chrono::steady_clock::time_point deadline);

    static constexpr std::chrono::milliseconds kLeaveBound{200};

    // What the stops of the loop's clients have had to do so far. Kept so that a stop can be
    // checked as it went (the links it cut at once, the bounds it was held to) rather than
    // timed on the machine's clock, which load stretches.
    struct stop_counts {
        unsigned links_cut = 0;        // links given up while still being made or closed, cut by a stop
        unsigned graces_run_out = 0;   // graceful closes cut because the time a stop gave them ran out
        unsigned threads_stopped = 0;  // times the thread was stopped at the bound of the wait for it
        // Waits for the thread that began with time left in their bound and ran it out. Loops
        // let go together share one bound: it runs out in the wait for the first of them,
        // and the waits for the others find it spent and stop their threads at once.
        unsigned bounds_run_out = 0;
    };
    // This loop's.
    stop_counts stops() const;
    // Every loop's in the process, those of loops already gone included: the loops of clients
    // with a thread of their own are not reachable from outside them.
    static stop_counts stops_of_every_loop();
    // Network thread: a client's stop cut a link, or cut a graceful close at its grace.
    void note_link_cut() { count(&tally::linksCut); }
    void note_grace_run_out() { count(&tally::gracesRunOut); }

private:
    struct tally {
        std::atomic<unsigned> linksCut{0};
        std::atomic<unsigned> gracesRunOut{0};
        std::atomic<unsigned> threadsStopped{0};
        std::atomic<unsigned> boundsRunOut{0};
        stop_counts read() const;
    };
    static tally& everyLoop();
    // Counts one in this loop's tally and in every loop's.
    void count(std::atomic<unsigned> tally::*which);

    network_loop() = default;
    void startThread();
    void run();

    // Guards holds_, running_, thread_ and work_.
    mutable std::mutex mutex_;
    std::condition_variable left_;  // the thread has left the loop (running_ false)
    int holds_ = 0;
    bool running_ = false;
    std::thread thread_;
    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::atomic<std::thread::id> threadId_{std::thread::id()};
    tally counts_;
};

}  // namespace detail
}  // namespace sio
