/*
 * Moves a task through its states and tells its listeners. Callers use start() and cancel(); the
 * work begun by run() reports its end through finish(), fail() or completeCancel(). The new state
 * is written before listeners are notified, so they read it, and stateChanged runs before the
 * matching end list. Listeners run inside these calls and may change the task again.
 */
#include "core/Task.h"

#include <utility>

#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace OS {

VELMOR_DEFINE_CLASS_ID(Task);

namespace {

// Allowed changes of setState, by current state.
bool isAllowed(TaskState from, TaskState to) {
    // No state leads to itself, so a second finish() on a succeeded task throws.
    switch (from) {
        case TASK_CREATED:
            return to == TASK_RUNNING || to == TASK_CANCELLING;
        case TASK_RUNNING:
            return to == TASK_SUCCEEDED || to == TASK_FAILED || to == TASK_CANCELLING;
        case TASK_SUCCEEDED:
        case TASK_FAILED:
            return to == TASK_RUNNING || to == TASK_CANCELLING;
        case TASK_CANCELLING:
            return to == TASK_CANCELLED;
        case TASK_CANCELLED:
            return false;
    }
    return false;
}

}  // namespace

bool Task::isDuplicateOf(const std::shared_ptr<Task>& other) const { return other.get() == this; }

void Task::notifyEnd(TaskState newState) {
    if (newState == TASK_SUCCEEDED)
        succeeded.notify(*this);
    else if (newState == TASK_FAILED)
        failed.notify(*this);
    else if (newState == TASK_CANCELLED)
        cancelled.notify(*this);
}

void Task::setState(TaskState newState) {
    VELMOR_DCHECK_UI_THREAD();
    if (!isAllowed(state_, newState)) throw Exception();
    state_ = newState;
    stateChanged.notify(*this);
    // Goes by the requested state, not state_: if a stateChanged listener restarts a task that
    // just succeeded, the succeeded list is still notified.
    notifyEnd(newState);
}

void Task::finish() { setState(state_ == TASK_CANCELLING ? TASK_CANCELLED : TASK_SUCCEEDED); }

void Task::fail(std::shared_ptr<Exception> exception) {
    // Stored before the state changes, so listeners of the failure can already read it through
    // getException().
    exception_ = std::move(exception);
    setState(state_ == TASK_CANCELLING ? TASK_CANCELLED : TASK_FAILED);
}

void Task::completeCancel() {
    if (state_ != TASK_CANCELLING) throw Exception();
    state_ = TASK_CANCELLED;
    stateChanged.notify(*this);
    cancelled.notify(*this);
}

void Task::start() {
    VELMOR_DCHECK_UI_THREAD();
    switch (state_) {
        case TASK_RUNNING:
            return;
        case TASK_CANCELLING:
        case TASK_CANCELLED:
            throw Exception();
        case TASK_CREATED:
            onPrepare();
            // The prepare step may have changed the state (cancelled the task, say).
            if (state_ != TASK_CREATED && state_ != TASK_SUCCEEDED && state_ != TASK_FAILED)
                throw Exception();
            break;
        case TASK_SUCCEEDED:
        case TASK_FAILED:
            break;
    }
    state_ = TASK_RUNNING;
    stateChanged.notify(*this);
    run();
}

void Task::cancel() {
    VELMOR_DCHECK_UI_THREAD();
    switch (state_) {
        case TASK_CANCELLING:
        case TASK_CANCELLED:
            return;
        case TASK_RUNNING:
            // Set before onCancel(), so work that stops by calling finish() or fail() ends as
            // cancelled.
            state_ = TASK_CANCELLING;
            stateChanged.notify(*this);
            onCancel();
            return;
        case TASK_CREATED:
        case TASK_SUCCEEDED:
        case TASK_FAILED:
            // No work is running, so onCancel() is not called; stateChanged still reports
            // cancelling, then cancelled.
            state_ = TASK_CANCELLING;
            stateChanged.notify(*this);
            // A listener of the change above may have ended the cancellation already.
            if (state_ != TASK_CANCELLING) throw Exception();
            state_ = TASK_CANCELLED;
            stateChanged.notify(*this);
            cancelled.notify(*this);
            return;
    }
}

}  // namespace OS
}  // namespace Velmor
