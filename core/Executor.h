#pragma once
// The interface of the worker pools that run background jobs.

#include <functional>
#include <utility>

namespace Velmor {
namespace OS {

// What happens to a running job when the process stops.
enum class JobKind {
    // Awaited to its end: a write to the local store is never cut short.
    Finish,
    // Waits on the outside world (a network exchange, a download): at exit it is told to stop
    // (requestProcessStop, which the transport checks) and awaited only a short while.
    Network,
};

class Executor {
public:
    // A job takes no arguments and gives no result; failures travel inside the job's own
    // state (see AbstractAsyncTask), not through the executor.
    using Job = std::function<void()>;

    // Any thread.
    virtual void execute(Job job, JobKind kind) = 0;
    void execute(Job job) { execute(std::move(job), JobKind::Finish); }
    virtual void shutdown() = 0;
    virtual ~Executor() = default;
};

}  // namespace OS
}  // namespace Velmor
