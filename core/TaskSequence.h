#pragma once
// A task whose children run one after another: each child starts one message-loop turn
// after the previous one succeeded; the first failure ends the sequence as failed and no
// later child starts. A sequence started again after it ended rebuilds its children through
// onPrepare and starts from the first.
//
// Threading: UI thread only; made there too (it owns a Handler).

#include "core/Handler.h"
#include "core/TaskGroup.h"

namespace Velmor {
namespace OS {

class TaskSequence : public TaskGroup {
    VELMOR_CLASS_ID(TaskSequence, TaskGroup)
public:
    TaskSequence() = default;
    ~TaskSequence() override = default;

    void start() override;

    // Index of the child that runs; -1 when none.
    int getCurrent() const { return current; }

protected:
    void run() override;
    void onCancel() override;
    void onChildStateChanged(const Task& child) override;

    // start()/cancel() of the child at `current` (Exception when out of range). A sequence
    // may start its children another way (through the task manager).
    virtual void startCurrent();
    void cancelCurrent();

    // Carries only the posted starts of the next child.
    Handler handler;
    int current = -1;
};

}  // namespace OS
}  // namespace Velmor
