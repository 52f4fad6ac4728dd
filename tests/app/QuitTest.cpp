// The quit sequence on virtual time. Each scenario runs in a child process: the application
// object is one per process and a quit cannot be undone.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/QuitTask.h"
#include "core/Handler.h"
#include "core/TaskGroup.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "store/AppKeyStore.h"
#include "tests/support/ChildChecks.h"

using namespace Velmor;
using Velmor::Testing::ChildChecks;
using Velmor::Platform::MessageLoopClock;
using Velmor::Platform::TestLoop;

namespace {


// A push connection's close that ends after `ms`, or never (0).
class ClosingConnection : public OS::Task {
public:
    explicit ClosingConnection(unsigned ms) : ms(ms) {}

protected:
    void run() override {
        // With 0 nothing is posted, so finish() is never reached and the task stays unfinished
        // unless it is cancelled.
        if (ms) handler.postDelayed([this] { finish(); }, ms);
    }
    void onCancel() override { completeCancel(); }

private:
    unsigned ms;
    OS::Handler handler;
};

// Two push connections, closed together as the push client closes them.
class ClosingConnections : public OS::TaskGroup {
public:
    explicit ClosingConnections(unsigned ms) : ms(ms) {}

protected:
    void onPrepare() override {
        // The two closes end at different times: 300 gives 300 ms and 150 ms, so a quit that
        // waited for just the first would show up too early. With 0 both halves are 0 and neither
        // ends.
        addTask(std::make_shared<ClosingConnection>(ms));
        addTask(std::make_shared<ClosingConnection>(ms / 2));
    }

private:
    unsigned ms;
};

void connectionsClosingIn(unsigned ms) {
    // Replaces the step the quit sequence will use, so it has to be called before quit().
    QuitTask::closeStep() = [ms] { return std::make_shared<ClosingConnections>(ms); };
}

std::string keyStoreFile() { return std::string(std::getenv("VELMOR_HOME")) + "/quit-config.db"; }

void quitWhileAPushConnectionNeverCloses() {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    // A file left by an earlier run could already hold the template and make the later read from
    // disk pass by itself.
    std::remove(keyStoreFile().c_str());
    DB::AppKeyStore* store = DB::AppKeyStore::getInstance();
    store->setDataPath(keyStoreFile());
    c.expect(store->setValue("TEMPLATE_CONFIG", "", "a template of the user's"), "the template is written");
    store->getValue("TEMPLATE_CONFIG_1", "");  // the store stays open until the end
    int ended = 0, exitCode = -1;
    // The ender only counts and records, so the child lives on to make its checks after the
    // fallback has fired. It holds references to locals of this function.
    Application::setProcessEnder([&](int code) {
        ++ended;
        exitCode = code;
    });
    connectionsClosingIn(0);
    Application::getInstance()->quit();
    // Stops one millisecond short of the fallback; the single millisecond below then pins the
    // exact moment.
    TestLoop::advance(Application::kQuitFallbackMs - 1);
    c.expect(ended == 0 && !TestLoop::takeQuit(), "nothing ends before 5 s");
    TestLoop::advance(1);
    c.expect(ended == 1 && exitCode == 0, "the fallback ends the process at 5 s");
    c.expect(!store->isOpen(), "the key store was closed first");
    // A second store object reads the file afresh, so the value cannot come from what the first
    // one holds in memory.
    DB::AppKeyStore reopened;
    reopened.setDataPath(keyStoreFile());
    c.expect(reopened.getValue("TEMPLATE_CONFIG", "") == "a template of the user's", "the template is on disk");
    // A second quit does nothing more.
    Application::getInstance()->quit();
    TestLoop::advance(3 * Application::kQuitFallbackMs);
    c.expect(ended == 1, "no second fallback");
    c.doneAbruptly();
}

void quitWhenEveryConnectionCloses() {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    int ended = 0;
    Application::setProcessEnder([&](int) { ++ended; });
    connectionsClosingIn(300);
    Application::getInstance()->quit();
    // At 299 ms the 150 ms connection has closed and the 300 ms one has not, so one close alone
    // must not end the loop.
    TestLoop::advance(299);
    c.expect(!TestLoop::takeQuit(), "the loop runs while a connection still closes");
    TestLoop::advance(1);
    // Starts at -1 so that a 0 must have come from takeQuit.
    int code = -1;
    c.expect(TestLoop::takeQuit(&code) && code == 0, "WM_QUIT with 0 once every connection closed");
    TestLoop::advance(3 * Application::kQuitFallbackMs);
    c.expect(ended == 0, "the fallback never fires after the sequence ended");
    c.doneAbruptly();
}

void quitWithoutPushConnections() {
    ChildChecks c;
    MessageLoopClock::useVirtualTime(1000000);
    int ended = 0;
    Application::setProcessEnder([&](int) { ++ended; });
    // No close step is set here, unlike in the other two scenarios.
    Application::getInstance()->quit();
    TestLoop::runUntilIdle();
    c.expect(TestLoop::takeQuit(), "WM_QUIT at once");
    TestLoop::advance(2 * Application::kQuitFallbackMs);
    c.expect(ended == 0, "no fallback");
    c.doneAbruptly();
}

}  // namespace

TEST(Quit, APushConnectionThatNeverClosesEndsTheProcessAt5sWithTheKeyStoreCommitted) {
    // The exit code alone is not enough: a child that ended with 0 before its checks would lack
    // the expected text on stderr.
    EXPECT_EXIT(quitWhileAPushConnectionNeverCloses(), ::testing::ExitedWithCode(0), "checks: all passed");
}

TEST(Quit, TheLoopEndsOnceEveryPushConnectionClosedAndTheFallbackNeverFires) {
    EXPECT_EXIT(quitWhenEveryConnectionCloses(), ::testing::ExitedWithCode(0), "checks: all passed");
    // Runs in a child of its own, so the 300 ms close step set in the one above does not reach it.
    EXPECT_EXIT(quitWithoutPushConnections(), ::testing::ExitedWithCode(0), "checks: all passed");
}
