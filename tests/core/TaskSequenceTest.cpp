/*
 * Drives a TaskSequence of probe tasks that the tests end by hand, and checks which child starts,
 * when it starts and how the sequence ends. A child's success moves the sequence on, but the next
 * child's start is only posted to the message loop, so a test calls runUntilIdle() before it ends
 * that child itself. A failure or a cancel ends the sequence with the later children never run.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/TaskSequence.h"
#include "tests/core/LoopTestSupport.h"
#include "tests/core/TaskTestSupport.h"

using namespace Velmor::OS;
using TaskTesting::ProbeTask;
using TaskTesting::Recorder;
using Events = std::vector<std::string>;

namespace {

// Builds fresh children in every prepare step, as the program's sequences do.
class ProbeSequence : public TaskSequence {
public:
    explicit ProbeSequence(int n) : n_(n) {}
    int prepares = 0;
    std::vector<std::shared_ptr<ProbeTask>> kids;  // those of the latest prepare

protected:
    void onPrepare() override {
        ++prepares;
        // Without this a restart would append: with n_ = 2 the new first child would be kids[2],
        // and kids[0] would still be the old one.
        kids.clear();
        for (int i = 0; i < n_; ++i) {
            kids.push_back(std::make_shared<ProbeTask>());
            addTask(kids.back());
        }
    }

private:
    int n_;
};

using TaskSequenceTest = CoreLoopTest;

TEST_F(TaskSequenceTest, EmptySequenceSucceedsWithinStart) {
    ProbeSequence seq(0);
    Recorder rec(seq);
    seq.start();
    EXPECT_EQ(seq.getState(), TASK_SUCCEEDED);
    EXPECT_EQ(seq.getCurrent(), -1);
    EXPECT_EQ(rec.events, (Events{"state:1", "state:2", "succeeded"}));
}

// The next child starts one message-loop turn after the previous one succeeded, never
// inside its notification.
TEST_F(TaskSequenceTest, NextChildStartsOneTurnLater) {
    ProbeSequence seq(2);
    seq.start();
    ASSERT_EQ(seq.kids.size(), 2u);
    EXPECT_EQ(seq.kids[0]->getState(), TASK_RUNNING);
    EXPECT_EQ(seq.getCurrent(), 0);

    // Starts as a state the check below does not expect, so a probe that is never called fails the
    // test.
    TaskState secondWhenFirstEnded = TASK_CANCELLED;
    Task::Callback probe = [&](const Task&) { secondWhenFirstEnded = seq.kids[1]->getState(); };
    seq.kids[0]->succeeded.add(&probe);
    seq.kids[0]->doFinish();
    // The list was given the address of a local that is destroyed before seq and its children, so
    // it is taken out here.
    seq.kids[0]->succeeded.remove(&probe);
    EXPECT_EQ(secondWhenFirstEnded, TASK_CREATED);
    EXPECT_EQ(seq.kids[1]->getState(), TASK_CREATED);
    // The index moves at the first child's success, ahead of the start: 1 already names a child
    // that is still created.
    EXPECT_EQ(seq.getCurrent(), 1);

    runUntilIdle();
    EXPECT_EQ(seq.kids[1]->getState(), TASK_RUNNING);
    // No turn is run after this: the last child's success ends the sequence inside doFinish(), and
    // the index returns to -1.
    seq.kids[1]->doFinish();
    EXPECT_EQ(seq.getState(), TASK_SUCCEEDED);
    EXPECT_EQ(seq.getCurrent(), -1);
}

TEST_F(TaskSequenceTest, FirstFailureEndsTheSequenceAndStartsNothingMore) {
    ProbeSequence seq(3);
    seq.start();
    seq.kids[0]->doFinish();
    // Runs the posted start of kids[1]; doFail() on a child that is still created would throw.
    runUntilIdle();
    seq.kids[1]->doFail();
    EXPECT_EQ(seq.getState(), TASK_FAILED);
    runUntilIdle();
    EXPECT_EQ(seq.kids[2]->getState(), TASK_CREATED);
    EXPECT_EQ(seq.kids[2]->runs, 0);
}

TEST_F(TaskSequenceTest, RestartAfterFailureRebuildsChildrenAndStartsFromTheFirst) {
    ProbeSequence seq(2);
    seq.start();
    // This copy keeps the old child alive once onPrepare() clears kids, so its address cannot be
    // reused by a new child and its listener list can still be read.
    auto oldFirst = seq.kids[0];
    oldFirst->doFail();
    ASSERT_EQ(seq.getState(), TASK_FAILED);

    seq.start();
    EXPECT_EQ(seq.prepares, 2);
    EXPECT_EQ(seq.getChildren().size(), 2);
    EXPECT_NE(seq.kids[0], oldFirst);
    EXPECT_EQ(seq.kids[0]->getState(), TASK_RUNNING);
    EXPECT_EQ(seq.getCurrent(), 0);
    // The old child no longer reaches the sequence.
    EXPECT_EQ(oldFirst->stateChanged.size(), 0);
    seq.kids[0]->doFinish();
    runUntilIdle();
    seq.kids[1]->doFinish();
    EXPECT_EQ(seq.getState(), TASK_SUCCEEDED);
}

TEST_F(TaskSequenceTest, CancelStopsTheRunningChild) {
    ProbeSequence seq(2);
    seq.start();
    // Attached after start(), so "state:1" is not among the events.
    Recorder rec(seq);
    seq.cancel();
    EXPECT_EQ(seq.kids[0]->getState(), TASK_CANCELLED);
    EXPECT_EQ(seq.getState(), TASK_CANCELLED);
    EXPECT_EQ(rec.events, (Events{"state:4", "state:5", "cancelled"}));
    runUntilIdle();
    EXPECT_EQ(seq.kids[1]->runs, 0);
}

TEST_F(TaskSequenceTest, CancelWaitsForAChildThatStopsLater) {
    ProbeSequence seq(2);
    seq.start();
    seq.kids[0]->cancelCompletes = false;
    seq.cancel();
    EXPECT_EQ(seq.getState(), TASK_CANCELLING);
    seq.kids[0]->doFinish();  // ends the child as cancelled
    EXPECT_EQ(seq.getState(), TASK_CANCELLED);
}

// Cancelled between a child's success and the posted start of the next: the cancel ends
// the next child (never started), and the posted start must then do nothing.
TEST_F(TaskSequenceTest, CancelBeforeThePostedStartLeavesTheNextChildAlone) {
    ProbeSequence seq(2);
    seq.start();
    seq.kids[0]->doFinish();
    // kids[1] is already current but still created, so its cancel needs no onCancel() and the
    // sequence ends in the same call.
    seq.cancel();
    EXPECT_EQ(seq.getState(), TASK_CANCELLED);
    EXPECT_EQ(seq.kids[1]->getState(), TASK_CANCELLED);
    runUntilIdle();  // strict mode: an Exception from the posted start would fail here
    EXPECT_EQ(seq.kids[1]->runs, 0);
}

TEST_F(TaskSequenceTest, DestroyedSequenceDropsItsPostedStart) {
    auto seq = std::make_unique<ProbeSequence>(2);
    seq->start();
    // Keeps the child readable after the sequence is gone.
    auto second = seq->kids[1];
    seq->kids[0]->doFinish();
    seq.reset();
    runUntilIdle();
    EXPECT_EQ(second->runs, 0);
}

TEST_F(TaskSequenceTest, ChildEndingWithinStartStillWaitsATurnForTheNext) {
    // The children exist only once start() has called onPrepare(), and the first one runs within
    // that same start(), so onRun has to be set while they are being built.
    class Quick : public TaskSequence {
    public:
        std::vector<std::shared_ptr<ProbeTask>> kids;

    protected:
        void onPrepare() override {
            for (int i = 0; i < 3; ++i) {
                kids.push_back(std::make_shared<ProbeTask>());
                kids.back()->onRun = ProbeTask::OnRun::Finish;
                addTask(kids.back());
            }
        }
    } seq;
    seq.start();
    EXPECT_EQ(seq.kids[0]->getState(), TASK_SUCCEEDED);
    EXPECT_EQ(seq.kids[1]->getState(), TASK_CREATED);
    EXPECT_EQ(seq.getState(), TASK_RUNNING);
    runUntilIdle();  // each turn starts the next, which ends at once
    EXPECT_EQ(seq.getState(), TASK_SUCCEEDED);
    for (auto& k : seq.kids) EXPECT_EQ(k->runs, 1);
}

TEST_F(TaskSequenceTest, ClassIds) {
    ProbeSequence seq(0);
    for (int id : {TaskSequence::classId, TaskGroup::classId, Task::classId, Object::classId})
        EXPECT_TRUE(seq.isInstanceOf(id));
    // Keeps an isInstanceOf() that accepts every id from passing.
    EXPECT_FALSE(seq.isInstanceOf(Exception::classId));
}

}  // namespace
