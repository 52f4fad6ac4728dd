#pragma once
// A one-shot background job: prepared on the UI thread, its result computed on a worker
// thread of an executor, handed back to the UI thread through the results handler, and then
// the job deletes itself.
//
// Ownership: made with `new`. Until execute() its creator owns it; from execute() on it owns
// itself and deletes itself at the end of the delivery of its result. Others hold it by plain
// pointer and must not use it after its onPostExecute or onCancelled has returned.
//
// Threading: execute, onPreExecute, onPostExecute and onCancelled run on the UI thread;
// doInBackground runs on a worker. Results of all jobs reach the UI thread through the one
// results handler, in the order the workers posted them. doInBackground must not throw:
// failures travel as results (a REST request returns an Exception object).

#include <memory>
#include <utility>

#include "core/AsyncTask.h"
#include "core/Exception.h"
#include "core/Executor.h"
#include "core/StaticExecutors.h"
#include "core/StaticHandlers.h"

namespace Velmor {
namespace OS {

// Where jobs of an instance run unless told otherwise: the shared pool; jobs with int
// parameters, progress and results (saving chart templates) on the serial executor.
template <typename Params, typename Progress, typename Result>
struct DefaultAsyncExecutor {
    static Executor& get() { return getSharedPool(); }
};
template <>
struct DefaultAsyncExecutor<int, int, int> {
    static Executor& get() { return getSerialExecutor(); }
};

template <typename Params, typename Progress, typename Result>
class AbstractAsyncTask : public AsyncTask {
public:
    ~AbstractAsyncTask() override = default;
    AbstractAsyncTask(const AbstractAsyncTask&) = delete;
    AbstractAsyncTask& operator=(const AbstractAsyncTask&) = delete;

    // UI thread. A job runs once: a second call throws Exception and changes nothing.
    void execute(const Params& params) {
        if (status != PENDING) throw Exception();
        status = RUNNING;
        onPreExecute();
        executor_.execute([this, params]() mutable { runInBackground(std::move(params)); }, jobKind());
    }

    // Sets the cancelled flag, nothing else: the background step is not interrupted, and
    // its result goes to onCancelled instead of onPostExecute.
    virtual void cancel() { cancelled.store(true, std::memory_order_release); }

    Executor& getExecutor() const { return executor_; }

protected:
    explicit AbstractAsyncTask(Executor& executor = DefaultAsyncExecutor<Params, Progress, Result>::get())
        : executor_(executor) {}

    // How the background step ends when the process stops: awaited (the default), or told to
    // stop and awaited briefly (a network exchange).
    virtual JobKind jobKind() const { return JobKind::Finish; }
    // Worker thread.
    virtual Result doInBackground(const Params& params) = 0;
    // UI thread, inside execute, before the job is handed to the executor.
    virtual void onPreExecute() {}
    // Never called by the core: nothing publishes progress.
    virtual void onProgressUpdate(const Progress&) {}
    // UI thread: the result of a job that was not cancelled.
    virtual void onPostExecute(const Result& result) = 0;
    // UI thread: the result of a cancelled job; dropped by default.
    virtual void onCancelled(const Result&) {}

private:
    // Worker thread. The parameters travel back with the result: what they hold (an account,
    // with its handler) must be let go on the UI thread, never by the worker's copy after the
    // UI thread has dropped its own. After the post the job may be gone at any moment: touch
    // nothing more.
    void runInBackground(Params params) {
        Result result = doInBackground(params);
        getResultsHandler().post([this, result = std::move(result), params = std::move(params)] {
            finish(result);
        });
    }

    // UI thread.
    void finish(const Result& result) {
        // Deleted at the end, also when a callback throws.
        std::unique_ptr<AsyncTask> self(this);
        if (isCancelled())
            onCancelled(result);
        else
            onPostExecute(result);
        status = FINISHED;
    }

    Executor& executor_;
};

}  // namespace OS
}  // namespace Velmor
