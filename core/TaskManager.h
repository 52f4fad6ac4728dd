#pragma once
// The one place where actions are started: it refuses a task that duplicates one it holds,
// keeps each accepted task alive while it runs, starts it, and lets it go one message-loop
// turn after it has ended, so that every listener of the ending notification still runs
// while the task is held (and an ended task still counts as a duplicate until then, unless
// its own isDuplicateOf says otherwise: a list load answered is no duplicate of the next).
//
// Callers create a task, subscribe to its listener lists, hand it to addTask and forget it.
//
// Threading: UI thread only, like the tasks (debug builds check). The removal is posted to
// the task-removal handler of the UI thread; nothing is locked.

#include <array>
#include <memory>
#include <vector>

#include "core/ArrayList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "core/Task.h"

namespace Velmor {
namespace OS {

class TaskManager : public Object, public Singleton<TaskManager> {
    VELMOR_CLASS_ID(TaskManager, Object)
public:
    TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    // Drops the task when hasRunningDuplicate says so (it stays as it was, normally created,
    // and its listeners hear nothing): the answer is then false, so that the caller can tell
    // the user the action did not start. Otherwise holds, follows and starts it, and answers
    // true. A null task is false. A task already cancelled is refused with Exception, as its
    // start() would, and not held.
    bool addTask(const std::shared_ptr<Task>& task);
    // True when this very task is held, or when a held task of the new task's class (or of
    // a subclass) counts it as a duplicate by its own isDuplicateOf.
    bool hasRunningDuplicate(const std::shared_ptr<Task>& task) const;

    // The held tasks, in order of acceptance.
    const Util::ArrayList<std::shared_ptr<Task>>& getTasks() const { return tasks; }

private:
    // Runs inside the task's succeeded, failed or cancelled notification: posts the removal.
    void onTaskEnded(const Task& task);
    void removeTask(const std::shared_ptr<Task>& task);

    // Its own listener lists are not used.
    Util::ArrayList<std::shared_ptr<Task>> tasks;
    // At the index of each held task: onTaskEnded on its succeeded, failed and cancelled
    // lists. Held tasks may outlive the manager; they stop calling it.
    std::vector<std::array<Subscription, 3>> taskSubscriptions;
    // Posted removals reach the manager only while this lives.
    std::shared_ptr<char> alive_;
};

}  // namespace OS
}  // namespace Velmor
