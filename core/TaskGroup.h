#pragma once
// A task made of child tasks that run together: the group starts every child and ends when
// the last of them has ended (failed when any child failed; a cancelled child counts as
// ended, not failed). Subclasses add the children in onPrepare or before starting.
//
// Threading: UI thread only, like every task.

#include <memory>
#include <vector>

#include "core/ArrayList.h"
#include "core/Task.h"

namespace Velmor {
namespace OS {

class TaskGroup : public Task {
    VELMOR_CLASS_ID(TaskGroup, Task)
public:
    TaskGroup() = default;

    // Holds the child once and follows its state changes. Adding a held child does nothing.
    void addTask(const std::shared_ptr<Task>& child);

    const Util::ArrayList<std::shared_ptr<Task>>& getChildren() const { return children; }

protected:
    void run() override;
    void onCancel() override;
    // Runs inside the child's stateChanged notification.
    virtual void onChildStateChanged(const Task& child);

    // Index of the child by identity; throws Exception when the group does not hold it.
    int indexOfChild(const Task& child) const;
    // Lets every child go; none of them calls the group any more.
    void clearChildren();

    // In the order added; its own listener lists are not used. Changed only through
    // addTask and clearChildren, which keep the subscriptions in step.
    Util::ArrayList<std::shared_ptr<Task>> children;

private:
    // Follows the child at `index` unless the group already does.
    void followChild(int index);

    // One per child, at the child's index: onChildStateChanged on its stateChanged list
    // while the group waits for its end. Children that outlive the group stop calling it.
    std::vector<Subscription> childSubscriptions;
};

}  // namespace OS
}  // namespace Velmor
