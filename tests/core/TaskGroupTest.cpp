/*
 * Drives a task group through its life by ending its child tasks by hand and reading the group's
 * state after each step. A test adds children, starts the group, then finishes, fails or cancels
 * the children through the shared pointers it keeps. The group runs until its last child has
 * ended; it then ends as failed if a child failed, as succeeded otherwise, and as cancelled if the
 * group itself was cancelled.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/TaskGroup.h"
#include "tests/core/TaskTestSupport.h"

using namespace Velmor::OS;
using TaskTesting::ProbeTask;
using TaskTesting::Recorder;
using Events = std::vector<std::string>;

namespace {

// Adds its children from onPrepare, so they reach the group during start instead of before it.
class ProbeGroup : public TaskGroup {
public:
    int prepares = 0;
    std::vector<std::shared_ptr<ProbeTask>> toAdd;  // added in onPrepare

protected:
    void onPrepare() override {
        ++prepares;
        for (auto& c : toAdd) addTask(c);
    }
};

std::vector<std::shared_ptr<ProbeTask>> makeChildren(int n) {
    std::vector<std::shared_ptr<ProbeTask>> v;
    // Each pass makes a separate task. Filling the vector with copies of one pointer would give
    // the group the same child n times, and it would hold it once.
    for (int i = 0; i < n; ++i) v.push_back(std::make_shared<ProbeTask>());
    return v;
}

TEST(TaskGroupTest, EmptyGroupSucceedsWithinStart) {
    TaskGroup group;
    Recorder rec(group);
    group.start();
    EXPECT_EQ(group.getState(), TASK_SUCCEEDED);
    EXPECT_EQ(rec.events, (Events{"state:1", "state:2", "succeeded"}));
}

TEST(TaskGroupTest, StartsEveryChildInOrderAddedInPrepare) {
    ProbeGroup group;
    group.toAdd = makeChildren(3);
    std::vector<int> startOrder;
    std::vector<Task::Callback> watchers;
    // The children's lists get the address of each element, so the vector must not reallocate
    // while it grows, or the earlier addresses would dangle.
    watchers.reserve(3);
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the callback runs after the loop variable is
        // gone.
        watchers.emplace_back([&, i](const Task& t) {
            if (t.getState() == TASK_RUNNING) startOrder.push_back(i);
        });
        group.toAdd[static_cast<size_t>(i)]->stateChanged.add(&watchers.back());
    }
    group.start();
    EXPECT_EQ(group.prepares, 1);
    EXPECT_EQ(startOrder, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(group.getState(), TASK_RUNNING);
    // The watchers are destroyed before the group that holds the children, so they must leave the
    // lists first.
    for (int i = 0; i < 3; ++i) group.toAdd[static_cast<size_t>(i)]->stateChanged.remove(&watchers[static_cast<size_t>(i)]);
}

// Children end as succeeded, failed, succeeded in every order: the group stays running
// until the last one ends and then ends as failed.
TEST(TaskGroupTest, EndsFailedWhenTheLastChildEndsAfterAnyFailure) {
    // Must start sorted: next_permutation returns false after the last ordering, so only a sorted
    // start visits all six.
    std::vector<int> order{0, 1, 2};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        TaskGroup group;
        auto kids = makeChildren(3);
        for (auto& k : kids) group.addTask(k);
        group.start();
        for (size_t step = 0; step < 3; ++step) {
            // Checked before every end, so a group that stops at the first failure is caught: in
            // order 1, 0, 2 child 1 fails first and the next two checks still expect running.
            EXPECT_EQ(group.getState(), TASK_RUNNING);
            const int which = order[step];
            if (which == 1)
                kids[1]->doFail();
            else
                kids[static_cast<size_t>(which)]->doFinish();
        }
        EXPECT_EQ(group.getState(), TASK_FAILED);
        EXPECT_EQ(group.getException(), nullptr);  // a child's failure is not copied
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(TaskGroupTest, ChildrenCancelledFromOutsideCountAsEndedNotFailed) {
    TaskGroup group;
    auto kids = makeChildren(2);
    for (auto& k : kids) group.addTask(k);
    group.start();
    kids[0]->cancel();
    EXPECT_EQ(group.getState(), TASK_RUNNING);
    kids[1]->cancel();
    EXPECT_EQ(group.getState(), TASK_SUCCEEDED);
}

TEST(TaskGroupTest, CancellingCancelsEveryChildAndEndsWithTheLast) {
    TaskGroup group;
    auto kids = makeChildren(3);
    for (auto& k : kids) {
        k->cancelCompletes = false;  // each child stops its work later
        group.addTask(k);
    }
    group.start();
    // Attached after start, so the change to running is not in the expected events.
    Recorder rec(group);
    group.cancel();
    for (auto& k : kids) EXPECT_EQ(k->getState(), TASK_CANCELLING);
    EXPECT_EQ(group.getState(), TASK_CANCELLING);
    kids[2]->doFinish();
    kids[0]->doFail();  // failing while cancelling still ends as cancelled
    EXPECT_EQ(group.getState(), TASK_CANCELLING);
    kids[1]->doCompleteCancel();
    EXPECT_EQ(group.getState(), TASK_CANCELLED);
    EXPECT_EQ(rec.events, (Events{"state:4", "state:5", "cancelled"}));
}

TEST(TaskGroupTest, CancellingAnEmptyRunningGroupCompletesAtOnce) {
    // An empty group ends within start, so reach "running with no children" through a
    // child-less subclass whose run leaves it running.
    class Idle : public TaskGroup {
    protected:
        void run() override {}
    } group;
    group.start();
    // No child end will ever arrive here, so cancel itself has to complete the cancellation.
    group.cancel();
    EXPECT_EQ(group.getState(), TASK_CANCELLED);
}

TEST(TaskGroupTest, AddingAChildTwiceHoldsItOnce) {
    TaskGroup group;
    auto kid = std::make_shared<ProbeTask>();
    group.addTask(kid);
    group.addTask(kid);
    EXPECT_EQ(group.getChildren().size(), 1);
    group.start();
    EXPECT_EQ(kid->runs, 1);
    kid->doFinish();
    EXPECT_EQ(group.getState(), TASK_SUCCEEDED);
}

TEST(TaskGroupTest, ChildThatEndsWithinStartDoesNotEndTheGroupEarly) {
    TaskGroup group;
    auto quick = std::make_shared<ProbeTask>();
    // Added first and ending inside its own start, this child is done before the slow one has
    // started. The group must not take that moment for its end.
    quick->onRun = ProbeTask::OnRun::Finish;
    auto slow = std::make_shared<ProbeTask>();
    group.addTask(quick);
    group.addTask(slow);
    group.start();
    EXPECT_EQ(quick->getState(), TASK_SUCCEEDED);
    EXPECT_EQ(group.getState(), TASK_RUNNING);
    slow->doFinish();
    EXPECT_EQ(group.getState(), TASK_SUCCEEDED);
}

// A group started again after it ended runs its children again and hears their new end.
TEST(TaskGroupTest, RestartedGroupFollowsItsChildrenAgain) {
    TaskGroup group;
    auto kids = makeChildren(2);
    for (auto& k : kids) group.addTask(k);
    group.start();
    kids[0]->doFinish();
    kids[1]->doFail();
    ASSERT_EQ(group.getState(), TASK_FAILED);

    group.start();
    EXPECT_EQ(kids[0]->runs, 2);
    EXPECT_EQ(kids[1]->runs, 2);
    kids[0]->doFinish();
    // Child 1 failed in the first run and succeeds now, so success here shows that the old failure
    // does not carry over.
    kids[1]->doFinish();
    EXPECT_EQ(group.getState(), TASK_SUCCEEDED);
}

// A child that outlives its group must not call into the destroyed group.
TEST(TaskGroupTest, ChildOutlivingTheGroupNoLongerCallsIt) {
    auto kid = std::make_shared<ProbeTask>();
    {
        // The inner scope destroys the group while the child is still running and kept alive by
        // the test.
        TaskGroup group;
        group.addTask(kid);
        group.start();
    }
    EXPECT_EQ(kid->stateChanged.size(), 0);
    kid->doFinish();  // under AddressSanitizer a stale callback would be a use after free
    EXPECT_EQ(kid->getState(), TASK_SUCCEEDED);
}

TEST(TaskGroupTest, ClassIds) {
    TaskGroup group;
    EXPECT_TRUE(group.isInstanceOf(TaskGroup::classId));
    EXPECT_TRUE(group.isInstanceOf(Task::classId));
    EXPECT_TRUE(group.isInstanceOf(Object::classId));
    // An unrelated class shows that the check does not accept every id.
    EXPECT_FALSE(group.isInstanceOf(Exception::classId));
}

}  // namespace
