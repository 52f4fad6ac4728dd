#include "core/TaskManager.h"

#include "core/StaticHandlers.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace OS {

VELMOR_DEFINE_CLASS_ID(TaskManager);

TaskManager::TaskManager() : alive_(std::make_shared<char>(0)) {}

bool TaskManager::hasRunningDuplicate(const std::shared_ptr<Task>& task) const {
    VELMOR_DCHECK_UI_THREAD();
    if (tasks.contains(task)) return true;
    const int newClass = task->getClassId();
    for (int i = 0; i < tasks.size(); ++i) {
        const std::shared_ptr<Task> held = tasks.get(i);
        if (held->isInstanceOf(newClass) && held->isDuplicateOf(task)) return true;
    }
    return false;
}

bool TaskManager::addTask(const std::shared_ptr<Task>& task) {
    VELMOR_DCHECK_UI_THREAD();
    if (!task || hasRunningDuplicate(task)) return false;
    // A task cancelled before it got here cannot start: refuse it as start() would, before
    // holding it. Held, it would never end, and would count as a duplicate for good, blocking
    // every later task of its class.
    const TaskState state = task->getState();
    if (state == TASK_CANCELLING || state == TASK_CANCELLED) throw Exception();
    tasks.add(task);
    const auto ended = [this](const Task& t) { onTaskEnded(t); };
    taskSubscriptions.push_back({task->succeeded.subscribe(ended), task->failed.subscribe(ended),
                                 task->cancelled.subscribe(ended)});
    task->start();
    return true;
}

void TaskManager::onTaskEnded(const Task& task) {
    int index = -1;
    for (int i = 0; i < tasks.size(); ++i) {
        if (tasks.get(i).get() == &task) {
            index = i;
            break;
        }
    }
    // The callbacks are subscribed only while the task is held; get(-1) throws otherwise.
    std::shared_ptr<Task> held = tasks.get(index);
    std::weak_ptr<char> alive = alive_;
    // The copy keeps the task alive until the removal has run.
    getTaskRemovalHandler().post([this, alive, held] {
        if (!alive.expired()) removeTask(held);
    });
}

void TaskManager::removeTask(const std::shared_ptr<Task>& task) {
    const int index = tasks.indexOf(task);
    if (index < 0) return;  // a second removal of a restarted task
    taskSubscriptions.erase(taskSubscriptions.begin() + index);
    tasks.removeAt(index);
}

}  // namespace OS
}  // namespace Velmor
