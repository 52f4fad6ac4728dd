#pragma once
// The unit of every user or system action. A task has a checked state machine, four
// listener lists through which windows and other tasks follow it, a one-time prepare step,
// a run step supplied by the subclass, and a cancellation protocol.
//
// Threading: UI thread only (debug builds check starts, cancels and state changes). Tasks
// are started, cancelled, ended and observed there; no field is locked.

#include <functional>
#include <memory>

#include "core/Exception.h"
#include "core/ListenerList.h"
#include "core/Object.h"

namespace Velmor {
namespace OS {

enum TaskState : int {
    TASK_CREATED = 0,     // never started
    TASK_RUNNING = 1,     // started, not ended
    TASK_SUCCEEDED = 2,   // ended well
    TASK_FAILED = 3,      // ended with a failure
    TASK_CANCELLING = 4,  // cancel requested while running; will end as cancelled
    TASK_CANCELLED = 5,   // ended by cancellation; final
};

class Task : public Object {
    VELMOR_CLASS_ID(Task, Object)
public:
    using Listeners = ListenerList<void(const Task&)>;
    using Callback = Listeners::Callback;

    Task() = default;
    ~Task() override = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Created: prepare once, then run. Succeeded or failed: run again (no prepare).
    // Running: nothing. Cancelling or cancelled: throws Exception.
    virtual void start();
    // Running: ask for cancellation (onCancel ends the task). Created, succeeded or failed:
    // cancelled at once. Cancelling or cancelled: nothing.
    virtual void cancel();
    // Whether `other` does the same work as this task, so that the task manager need not
    // start it while this one is held. The default knows only the task itself.
    virtual bool isDuplicateOf(const std::shared_ptr<Task>& other) const;

    TaskState getState() const { return state_; }
    // The failure stored by fail(); empty until then and never cleared.
    const std::shared_ptr<Exception>& getException() const { return exception_; }

    // Every state change, then the matching end list. Each passes the task itself.
    Listeners stateChanged;
    Listeners succeeded;
    Listeners failed;
    Listeners cancelled;

protected:
    // Builds what run() needs; called only when started from created.
    virtual void onPrepare() {}
    // Starts the work. It may end the task at once or later from a callback.
    virtual void run() = 0;
    // Called by cancel() on a running task: stop the work and end the task with
    // completeCancel(), finish() or fail(), now or later. The default completes at once.
    virtual void onCancel() { completeCancel(); }

    // A checked change (see the table in Task.cpp); an illegal one throws Exception and
    // leaves the state and the listeners untouched.
    void setState(TaskState newState);
    // The same with the state as a number; a number that is no state is never allowed.
    void setState(int newState) { setState(static_cast<TaskState>(newState)); }
    // Ends as succeeded, or as cancelled when cancellation was requested.
    void finish();
    // Stores the failure, then ends as failed, or as cancelled when cancellation was
    // requested (the failure is kept either way).
    void fail(std::shared_ptr<Exception> exception);
    // Cancelling -> cancelled; any other state throws Exception.
    void completeCancel();

private:
    void notifyEnd(TaskState newState);

    std::shared_ptr<Exception> exception_;
    TaskState state_ = TASK_CREATED;
};

}  // namespace OS
}  // namespace Velmor
