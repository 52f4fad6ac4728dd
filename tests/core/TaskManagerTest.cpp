#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/TaskManager.h"
#include "tests/core/LoopTestSupport.h"
#include "tests/core/TaskTestSupport.h"

using namespace Velmor::OS;
using TaskTesting::ProbeTask;
using TaskTesting::Recorder;

namespace {

// A task for one account: a held task for the same account counts a new one as duplicate.
class AccountTask : public ProbeTask {
    VELMOR_CLASS_ID(AccountTask, ProbeTask)
public:
    explicit AccountTask(std::string account) : account(std::move(account)) {}
    bool isDuplicateOf(const std::shared_ptr<Task>& other) const override {
        auto o = std::dynamic_pointer_cast<AccountTask>(other);
        return o && o->account == account;
    }
    std::string account;
};
class RushedAccountTask : public AccountTask {
    VELMOR_CLASS_ID(RushedAccountTask, AccountTask)
public:
    using AccountTask::AccountTask;
};
// Claims every task as its duplicate; it must still block only tasks of its own class.
class GreedyTask : public ProbeTask {
    VELMOR_CLASS_ID(GreedyTask, ProbeTask)
public:
    bool isDuplicateOf(const std::shared_ptr<Task>&) const override { return true; }
};
VELMOR_DEFINE_CLASS_ID(AccountTask);
VELMOR_DEFINE_CLASS_ID(RushedAccountTask);
VELMOR_DEFINE_CLASS_ID(GreedyTask);

using TaskManagerTest = CoreLoopTest;

TEST_F(TaskManagerTest, AddingAHeldTaskAgainIsIgnored) {
    TaskManager manager;
    auto t = std::make_shared<ProbeTask>();
    manager.addTask(t);
    manager.addTask(t);
    EXPECT_EQ(t->runs, 1);
    EXPECT_EQ(manager.getTasks().size(), 1);
}

// A task cancelled before it is handed over cannot start. The manager refuses it without
// holding it: held, it would never end and would block every later task of its class.
TEST_F(TaskManagerTest, CancelledTaskIsRefusedAndNotHeld) {
    TaskManager manager;
    auto cancelled = std::make_shared<AccountTask>("cn:alice");
    cancelled->cancel();
    EXPECT_THROW(manager.addTask(cancelled), Exception);
    EXPECT_EQ(manager.getTasks().size(), 0);
    EXPECT_EQ(cancelled->runs, 0);

    auto next = std::make_shared<AccountTask>("cn:alice");
    manager.addTask(next);
    EXPECT_EQ(next->runs, 1);
}

TEST_F(TaskManagerTest, DuplicateForTheSameAccountIsDroppedUntouched) {
    TaskManager manager;
    auto first = std::make_shared<AccountTask>("cn:alice");
    auto same = std::make_shared<AccountTask>("cn:alice");
    auto other = std::make_shared<AccountTask>("cn:bob");
    EXPECT_TRUE(manager.addTask(first));
    Recorder rec(*same);
    // The caller learns that its task did not start.
    EXPECT_FALSE(manager.addTask(same));
    EXPECT_TRUE(manager.addTask(other));
    EXPECT_FALSE(manager.addTask(first));
    EXPECT_FALSE(manager.addTask(nullptr));
    EXPECT_EQ(same->getState(), TASK_CREATED);
    EXPECT_EQ(same->prepares, 0);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(other->getState(), TASK_RUNNING);
    EXPECT_EQ(manager.getTasks().size(), 2);
}

// The held task decides, and only for tasks of its own class or a base of it: a held
// subclass task blocks a base-class task, not the other way round, and an unrelated held
// task never blocks.
TEST_F(TaskManagerTest, DuplicateRuleFollowsTheClassOfTheHeldTask) {
    struct Case {
        const char* name;
        std::shared_ptr<Task> held;
        std::shared_ptr<Task> added;
        bool blocked;
    };
    const Case cases[] = {
        {"held subclass blocks base", std::make_shared<RushedAccountTask>("a"),
         std::make_shared<AccountTask>("a"), true},
        {"held base does not block subclass", std::make_shared<AccountTask>("a"),
         std::make_shared<RushedAccountTask>("a"), false},
        {"unrelated greedy task", std::make_shared<GreedyTask>(), std::make_shared<AccountTask>("a"),
         false},
        {"greedy task blocks its own kind", std::make_shared<GreedyTask>(),
         std::make_shared<GreedyTask>(), true},
        {"default rule: another plain task", std::make_shared<ProbeTask>(),
         std::make_shared<ProbeTask>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskManager manager;
        manager.addTask(c.held);
        EXPECT_EQ(manager.hasRunningDuplicate(c.added), c.blocked);
        manager.addTask(c.added);
        EXPECT_EQ(c.added->getState(), c.blocked ? TASK_CREATED : TASK_RUNNING);
    }
}

// An ended task stays held, and keeps counting as a duplicate, until its removal runs one
// message-loop turn later; then the manager's callbacks are gone from its lists.
TEST_F(TaskManagerTest, EndedTaskIsRemovedOneTurnLater) {
    TaskManager manager;
    auto t = std::make_shared<AccountTask>("a");
    t->onRun = ProbeTask::OnRun::Finish;  // ends inside start
    const int baseline = t->succeeded.size();
    manager.addTask(t);
    EXPECT_EQ(t->getState(), TASK_SUCCEEDED);
    EXPECT_EQ(manager.getTasks().size(), 1);
    EXPECT_TRUE(manager.hasRunningDuplicate(std::make_shared<AccountTask>("a")));

    runUntilIdle();
    EXPECT_EQ(manager.getTasks().size(), 0);
    EXPECT_EQ(t->succeeded.size(), baseline);
    EXPECT_EQ(t->failed.size(), 0);
    EXPECT_EQ(t->cancelled.size(), 0);
    auto again = std::make_shared<AccountTask>("a");
    manager.addTask(again);
    EXPECT_EQ(again->runs, 1);
}

TEST_F(TaskManagerTest, FailedAndCancelledTasksAreRemovedToo) {
    TaskManager manager;
    auto failing = std::make_shared<ProbeTask>();
    auto cancelled = std::make_shared<ProbeTask>();
    manager.addTask(failing);
    manager.addTask(cancelled);
    failing->doFail();
    cancelled->cancel();
    runUntilIdle();
    EXPECT_EQ(manager.getTasks().size(), 0);
}

// Listeners of the ending notification run while the task is still held.
TEST_F(TaskManagerTest, EndListenersSeeTheTaskStillHeld) {
    TaskManager manager;
    auto t = std::make_shared<ProbeTask>();
    bool heldDuringNotification = false;
    Task::Callback check = [&](const Task&) { heldDuringNotification = manager.getTasks().size() == 1; };
    manager.addTask(t);
    t->succeeded.add(&check);
    t->doFinish();
    t->succeeded.remove(&check);
    EXPECT_TRUE(heldDuringNotification);
}

TEST_F(TaskManagerTest, RestartBeforeRemovalPostsASecondHarmlessRemoval) {
    TaskManager manager;
    auto t = std::make_shared<ProbeTask>();
    manager.addTask(t);
    t->doFinish();
    t->start();
    t->doFinish();
    runUntilIdle();  // the first removal removes it, the second finds nothing
    EXPECT_EQ(manager.getTasks().size(), 0);
}

// A manager destroyed with a removal pending: the removal must not reach it, and tasks that
// outlive it must not call its callbacks.
TEST_F(TaskManagerTest, DestroyedManagerIsNeverCalledBack) {
    auto survivor = std::make_shared<ProbeTask>();
    auto ended = std::make_shared<ProbeTask>();
    {
        TaskManager manager;
        manager.addTask(survivor);
        manager.addTask(ended);
        ended->doFinish();  // removal posted
    }
    EXPECT_EQ(survivor->succeeded.size(), 0);
    survivor->doFinish();
    runUntilIdle();
    EXPECT_EQ(ended.use_count(), 1);  // the posted removal let go of it
}

TEST_F(TaskManagerTest, InstanceIsASingleton) {
    TaskManager* m = TaskManager::getInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(TaskManager::getInstance(), m);
    EXPECT_TRUE(m->isInstanceOf(TaskManager::classId));
    EXPECT_TRUE(m->isInstanceOf(Object::classId));
}

#ifndef NDEBUG
// Tasks and their manager belong to the UI thread: a task handed over from a worker stops a
// debug build instead of racing with the manager's list.
TEST(TaskManagerDeathTest, AddTaskFromAnotherThreadStopsADebugBuild) {
    TaskManager manager;
    auto task = std::make_shared<ProbeTask>();
    EXPECT_DEATH(std::thread([&] { manager.addTask(task); }).join(),
                 "addTask called on thread [0-9]+, not on the UI thread");
    EXPECT_TRUE(manager.getTasks().isEmpty());
}
#endif

}  // namespace
