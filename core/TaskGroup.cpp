#include "core/TaskGroup.h"

#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace OS {

VELMOR_DEFINE_CLASS_ID(TaskGroup);

void TaskGroup::clearChildren() {
    childSubscriptions.clear();
    children.clear();
}

void TaskGroup::followChild(int index) {
    Subscription& s = childSubscriptions[static_cast<size_t>(index)];
    if (s.active()) return;
    s = children.get(index)->stateChanged.subscribe(
        [this](const Task& child) { onChildStateChanged(child); });
}

void TaskGroup::addTask(const std::shared_ptr<Task>& child) {
    VELMOR_DCHECK_UI_THREAD();
    if (!child || children.contains(child)) return;
    children.add(child);
    childSubscriptions.emplace_back();
    followChild(children.size() - 1);
}

int TaskGroup::indexOfChild(const Task& child) const {
    for (int i = 0; i < children.size(); ++i)
        if (children.get(i).get() == &child) return i;
    throw Exception();
}

void TaskGroup::run() {
    if (children.isEmpty()) {
        setState(getState() == TASK_CANCELLING ? TASK_CANCELLED : TASK_SUCCEEDED);
        return;
    }
    // A group started again after it ended had stopped following its ended children; follow
    // them again so that their new end reaches the group.
    for (int i = 0; i < children.size(); ++i) followChild(i);
    // The list is not changed by the children's start, but a child that ends at once runs
    // the group's callback in between: take each child afresh.
    for (int i = 0; i < children.size(); ++i) children.get(i)->start();
}

void TaskGroup::onCancel() {
    if (children.isEmpty()) {
        completeCancel();
        return;
    }
    for (int i = 0; i < children.size(); ++i) children.get(i)->cancel();
}

void TaskGroup::onChildStateChanged(const Task& child) {
    const int index = indexOfChild(child);
    const TaskState s = children.get(index)->getState();
    if (s != TASK_SUCCEEDED && s != TASK_FAILED && s != TASK_CANCELLED) return;
    // Ending the subscription inside its own notification is safe: the callback that runs
    // is freed only when the notification is over.
    childSubscriptions[static_cast<size_t>(index)].reset();

    bool anyFailed = false;
    for (int i = 0; i < children.size(); ++i) {
        const TaskState cs = children.get(i)->getState();
        if (cs == TASK_CREATED || cs == TASK_RUNNING || cs == TASK_CANCELLING) return;
        if (cs == TASK_FAILED) anyFailed = true;
    }
    if (getState() == TASK_CANCELLING)
        setState(TASK_CANCELLED);
    else
        setState(anyFailed ? TASK_FAILED : TASK_SUCCEEDED);
}

}  // namespace OS
}  // namespace Velmor
