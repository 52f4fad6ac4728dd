#pragma once
// The interface of the worker pools that run background jobs.

#include <functional>

namespace Velmor {
namespace OS {

class Executor {
public:
    // A job takes no arguments and gives no result; failures travel inside the job's own
    // state (see AbstractAsyncTask), not through the executor.
    using Job = std::function<void()>;

    // Any thread.
    virtual void execute(Job job) = 0;
    virtual void shutdown() = 0;
    virtual ~Executor() = default;
};

}  // namespace OS
}  // namespace Velmor
