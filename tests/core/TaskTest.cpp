/*
 * Checks the state machine of Task through a scripted ProbeTask: which state changes are legal,
 * what start() and cancel() do from each state, and what listeners hear in which order. A typical
 * test brings a probe into a state with putInState(), attaches a Recorder, makes one call and
 * compares state, counters and events. The Recorder comes after the setup, because it would
 * otherwise record the setup's own changes too. States appear as numbers in the events: 0 created,
 * 1 running, 2 succeeded, 3 failed, 4 cancelling, 5 cancelled.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Task.h"
#include "tests/core/TaskTestSupport.h"

using namespace Velmor::OS;
using TaskTesting::ProbeTask;
using TaskTesting::putInState;
using TaskTesting::Recorder;
using Events = std::vector<std::string>;

// A program may hold this definition only once; TaskSequenceTest.cpp uses the same ProbeTask and
// leaves it to this file.
VELMOR_DEFINE_CLASS_ID(TaskTesting::ProbeTask);

namespace {

const TaskState kAllStates[] = {TASK_CREATED,   TASK_RUNNING,    TASK_SUCCEEDED,
                                TASK_FAILED,    TASK_CANCELLING, TASK_CANCELLED};

// Gives the text Recorder stores for the end list of a state, and an empty string for created,
// running and cancelling, which have none. The words must match those in Recorder.
std::string endEvent(TaskState s) {
    if (s == TASK_SUCCEEDED) return "succeeded";
    if (s == TASK_FAILED) return "failed";
    if (s == TASK_CANCELLED) return "cancelled";
    return "";
}

// Every pair of states: an allowed change notifies stateChanged and then the end list of the
// new state; any other change throws and leaves state and listeners untouched.
TEST(TaskTest, SetStateFollowsTheTransitionTable) {
    // Indexed by the numeric state values, so rows and columns must keep the order of the enum.
    // For example, allowed[3][1] is true because a failed task may run again, while allowed[1][5]
    // is false: cancelled is reached only from cancelling.
    const bool allowed[6][6] = {
        // to:  0      1      2      3      4      5
        {false, true, false, false, true, false},   // from created
        {false, false, true, true, true, false},    // from running
        {false, true, false, false, true, false},   // from succeeded
        {false, true, false, false, true, false},   // from failed
        {false, false, false, false, false, true},  // from cancelling
        {false, false, false, false, false, false}, // from cancelled
    };
    for (TaskState from : kAllStates) {
        for (TaskState to : kAllStates) {
            SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
            ProbeTask t;
            putInState(t, from);
            EXPECT_EQ(t.getState(), from);
            // The failed check above is already reported; going on would test the wrong row of the
            // table.
            if (t.getState() != from) continue;
            Recorder rec(t);
            if (allowed[from][to]) {
                t.doSetState(to);
                EXPECT_EQ(t.getState(), to);
                // From running, a change to 2 expects "state:2" and "succeeded", a change to 4
                // only "state:4".
                Events expected{"state:" + std::to_string(to)};
                if (!endEvent(to).empty()) expected.push_back(endEvent(to));
                EXPECT_EQ(rec.events, expected);
            } else {
                EXPECT_THROW(t.doSetState(to), Exception);
                EXPECT_EQ(t.getState(), from);
                EXPECT_TRUE(rec.events.empty());
            }
        }
    }
}

TEST(TaskTest, StartDependsOnTheState) {
    struct Case {
        TaskState from;
        bool throws;
        // Counted from after the setup, since putInState() zeroes the counters: a succeeded task
        // shows 0 prepares although its first start had one.
        int prepares, runs;
        TaskState after;
        Events events;
    };
    const Case cases[] = {
        {TASK_CREATED, false, 1, 1, TASK_RUNNING, {"state:1"}},
        {TASK_RUNNING, false, 0, 0, TASK_RUNNING, {}},
        {TASK_SUCCEEDED, false, 0, 1, TASK_RUNNING, {"state:1"}},  // again, without prepare
        {TASK_FAILED, false, 0, 1, TASK_RUNNING, {"state:1"}},
        {TASK_CANCELLING, true, 0, 0, TASK_CANCELLING, {}},
        {TASK_CANCELLED, true, 0, 0, TASK_CANCELLED, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from);
        // With onRun left at Nothing, run() returns without ending the task, so a start that runs
        // leaves it in TASK_RUNNING.
        ProbeTask t;
        putInState(t, c.from);
        Recorder rec(t);
        if (c.throws)
            EXPECT_THROW(t.start(), Exception);
        else
            t.start();
        EXPECT_EQ(t.prepares, c.prepares);
        EXPECT_EQ(t.runs, c.runs);
        EXPECT_EQ(t.getState(), c.after);
        EXPECT_EQ(rec.events, c.events);
    }
}

TEST(TaskTest, CancelDependsOnTheState) {
    struct Case {
        TaskState from;
        int cancelRequests;
        Events events;
    };
    // State 4 comes first even where onCancel() is skipped, because the table has no direct change
    // from another state to 5.
    const Events toCancelled{"state:4", "state:5", "cancelled"};
    const Case cases[] = {
        {TASK_CREATED, 0, toCancelled},    // straight to cancelled, no onCancel
        {TASK_RUNNING, 1, toCancelled},    // through onCancel, whose default completes
        {TASK_SUCCEEDED, 0, toCancelled},
        {TASK_FAILED, 0, toCancelled},
        {TASK_CANCELLING, 0, {}},
        {TASK_CANCELLED, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from);
        ProbeTask t;
        putInState(t, c.from);
        Recorder rec(t);
        t.cancel();
        EXPECT_EQ(t.cancelRequests, c.cancelRequests);
        // putInState() has switched cancelCompletes back on, so a second cancel() that reached
        // onCancel() would end the task. Staying in cancelling shows that the call was ignored.
        EXPECT_EQ(t.getState(), c.from == TASK_CANCELLING ? TASK_CANCELLING : TASK_CANCELLED);
        EXPECT_EQ(rec.events, c.events);
    }
}

TEST(TaskTest, PrepareRunsOnlyOnTheFirstStart) {
    ProbeTask t;
    // Each run has to end the task, since start() on a running task does nothing and the count
    // would stop at 1.
    t.onRun = ProbeTask::OnRun::Finish;
    t.start();
    EXPECT_EQ(t.getState(), TASK_SUCCEEDED);
    t.start();
    t.start();
    EXPECT_EQ(t.prepares, 1);
    EXPECT_EQ(t.runs, 3);
}

TEST(TaskTest, CancelledBeforeStartNeverRunsAndCannotStart) {
    ProbeTask t;
    t.cancel();
    EXPECT_THROW(t.start(), Exception);
    EXPECT_EQ(t.runs, 0);
    EXPECT_EQ(t.prepares, 0);
}

// When onCancel leaves the work running, the later end of the work ends the task as
// cancelled: only the cancelled list hears of it, and a failure is still stored.
TEST(TaskTest, EndWhileCancellingEndsAsCancelled) {
    for (bool viaFail : {false, true}) {
        SCOPED_TRACE(viaFail ? "fail" : "finish");
        ProbeTask t;
        t.cancelCompletes = false;
        t.start();
        t.cancel();
        EXPECT_EQ(t.getState(), TASK_CANCELLING);
        // Attached after cancel(), so the list below begins with "state:5" and not "state:4".
        Recorder rec(t);
        auto e = std::make_shared<Exception>();
        if (viaFail)
            t.doFail(e);
        else
            t.doFinish();
        EXPECT_EQ(t.getState(), TASK_CANCELLED);
        EXPECT_EQ(rec.events, (Events{"state:5", "cancelled"}));
        EXPECT_EQ(t.getException(), viaFail ? e : nullptr);
    }
}

TEST(TaskTest, EndingOutsideRunningThrows) {
    ProbeTask created;
    EXPECT_THROW(created.doFinish(), Exception);  // 0 -> 2 is not a change the table has
    EXPECT_THROW(created.doFail(), Exception);
    EXPECT_EQ(created.getState(), TASK_CREATED);

    // TASK_CANCELLING is left out because it is the one state that completeCancel() can end.
    for (TaskState s : {TASK_CREATED, TASK_RUNNING, TASK_SUCCEEDED, TASK_CANCELLED}) {
        ProbeTask t;
        putInState(t, s);
        EXPECT_THROW(t.doCompleteCancel(), Exception) << "state " << s;
        EXPECT_EQ(t.getState(), s);
    }
}

// Subclasses also end a task by number; a number that is no state is never a legal change.
TEST(TaskTest, SetStateByNumber) {
    ProbeTask t;
    t.start();
    Recorder rec(t);
    // -1 and 6 lie just outside the valid numbers 0 to 5.
    for (int bad : {-1, 6, 100}) {
        EXPECT_THROW(t.doSetStateNumber(bad), Exception) << bad;
        EXPECT_EQ(t.getState(), TASK_RUNNING);
    }
    EXPECT_TRUE(rec.events.empty());
    t.doSetStateNumber(2);
    EXPECT_EQ(t.getState(), TASK_SUCCEEDED);
    EXPECT_EQ(rec.events, (Events{"state:2", "succeeded"}));
}

TEST(TaskTest, StateChangedIsNotifiedBeforeTheEndList) {
    ProbeTask t;
    t.start();
    Recorder rec(t);
    t.doFinish();
    EXPECT_EQ(rec.events, (Events{"state:2", "succeeded"}));
}

TEST(TaskTest, PrepareThatCancelsTheTaskMakesStartThrow) {
    ProbeTask t;
    // The cancel happens inside start(), which must notice it once onPrepare() returns and throw
    // before reaching run().
    t.prepareHook = [](ProbeTask& self) { self.cancel(); };
    EXPECT_THROW(t.start(), Exception);
    EXPECT_EQ(t.getState(), TASK_CANCELLED);
    EXPECT_EQ(t.runs, 0);
}

TEST(TaskTest, ExceptionSurvivesARestart) {
    ProbeTask t;
    t.start();
    auto e = std::make_shared<Exception>();
    t.doFail(e);
    t.start();
    t.doFinish();
    EXPECT_EQ(t.getState(), TASK_SUCCEEDED);
    // A later success does not clear the stored exception, so a non-null getException() alone does
    // not mean the latest run failed; the state tells that.
    EXPECT_EQ(t.getException(), e);
}

// The new state is set before any listener is called and is not rolled back. A throw from
// stateChanged leaves doFinish() with its type unchanged, and the succeeded list is then never
// reached.
TEST(TaskTest, ListenerExceptionReachesTheCallerAfterTheChange) {
    ProbeTask t;
    t.start();
    bool laterCalled = false;
    Task::Callback thrower = [](const Task&) { throw std::runtime_error("listener"); };
    Task::Callback later = [&](const Task&) { laterCalled = true; };
    t.stateChanged.add(&thrower);
    t.succeeded.add(&later);
    EXPECT_THROW(t.doFinish(), std::runtime_error);
    EXPECT_EQ(t.getState(), TASK_SUCCEEDED);
    EXPECT_FALSE(laterCalled);
    // Both callbacks were added by address and are destroyed before t, so they are removed first.
    t.stateChanged.remove(&thrower);
    t.succeeded.remove(&later);
}

TEST(TaskTest, DefaultDuplicateIsOnlyTheTaskItself) {
    auto a = std::make_shared<ProbeTask>();
    auto b = std::make_shared<ProbeTask>();
    EXPECT_TRUE(a->isDuplicateOf(a));
    // Two probes with equal fields are still no duplicates: the default compares identity, not
    // content.
    EXPECT_FALSE(a->isDuplicateOf(b));
    EXPECT_FALSE(a->isDuplicateOf(nullptr));
}

TEST(TaskTest, ClassIdsOfTheTaskFamily) {
    ProbeTask t;
    EXPECT_TRUE(t.isInstanceOf(Task::classId));
    EXPECT_TRUE(t.isInstanceOf(Object::classId));
    EXPECT_FALSE(t.isInstanceOf(Exception::classId));
    // getClassId() gives the id of the object's own class, while isInstanceOf() also accepts those
    // of its bases.
    EXPECT_EQ(t.getClassId(), ProbeTask::classId);
}

}  // namespace
