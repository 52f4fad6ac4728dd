#include "core/TaskGroup.h"

namespace Velmor {
namespace OS {

VELMOR_DEFINE_CLASS_ID(TaskGroup);

TaskGroup::TaskGroup() : childCallback([this](const Task& child) { onChildStateChanged(child); }) {}

TaskGroup::~TaskGroup() { unhookChildren(); }

void TaskGroup::unhookChildren() {
    for (int i = 0; i < children.size(); ++i) children.get(i)->stateChanged.remove(&childCallback);
}

void TaskGroup::addTask(const std::shared_ptr<Task>& child) {
    if (!child || children.contains(child)) return;
    children.add(child);
    child->stateChanged.add(&childCallback);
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
    // A group started again after it ended had unhooked its ended children; follow them
    // again so that their new end reaches the group (adding is a no-op when present).
    for (int i = 0; i < children.size(); ++i) children.get(i)->stateChanged.add(&childCallback);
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
    const std::shared_ptr<Task> held = children.get(indexOfChild(child));
    const TaskState s = held->getState();
    if (s != TASK_SUCCEEDED && s != TASK_FAILED && s != TASK_CANCELLED) return;
    // Removing ourselves inside the child's notification is safe: it runs on a snapshot.
    held->stateChanged.remove(&childCallback);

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
