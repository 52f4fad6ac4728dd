#include "core/TaskSequence.h"

namespace Velmor {
namespace OS {

VELMOR_DEFINE_CLASS_ID(TaskSequence);

void TaskSequence::start() {
    const TaskState s = getState();
    if (s == TASK_SUCCEEDED || s == TASK_FAILED) {
        // A start of the next child may still be posted from the previous run.
        handler.removeCallbacks();
        // The old children stop calling us before they are let go.
        clearChildren();
        onPrepare();
    }
    Task::start();
}

void TaskSequence::startCurrent() { children.get(current)->start(); }

void TaskSequence::cancelCurrent() { children.get(current)->cancel(); }

void TaskSequence::run() {
    if (!children.isEmpty()) {
        current = 0;
        startCurrent();
        return;
    }
    current = -1;
    setState(getState() == TASK_CANCELLING ? TASK_CANCELLED : TASK_SUCCEEDED);
}

void TaskSequence::onCancel() {
    if (current >= 0 && current < children.size()) {
        // The sequence ends when that child reports cancelled.
        cancelCurrent();
        return;
    }
    current = -1;
    completeCancel();
}

void TaskSequence::onChildStateChanged(const Task& child) {
    const std::shared_ptr<Task> held = children.get(indexOfChild(child));
    switch (held->getState()) {
        case TASK_SUCCEEDED:
            ++current;
            if (current < children.size()) {
                // Not inside the child's notification: the next child starts a turn later.
                // By then the sequence may have been cancelled (which ends the child that
                // would start) and must then start nothing.
                handler.post([this] {
                    if (getState() == TASK_RUNNING) startCurrent();
                });
            } else {
                current = -1;
                finish();
            }
            return;
        case TASK_FAILED:
            setState(getState() == TASK_CANCELLING ? TASK_CANCELLED : TASK_FAILED);
            return;
        case TASK_CANCELLED:
            completeCancel();  // Exception when the sequence itself is not cancelling
            return;
        case TASK_CREATED:
        case TASK_RUNNING:
        case TASK_CANCELLING:
            return;
    }
}

}  // namespace OS
}  // namespace Velmor
