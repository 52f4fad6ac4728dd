// The client side of the QQ sign-in without a display: the helper process is a small script
// standing in for the web helper, so that the pipe, the reader thread and the hand-over to
// the UI thread run under ThreadSanitizer too. Also the session cookie lines made from a
// final page and the helper's report line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/login/QQLoginTask.h"
#include "app/login/QQLoginWnd.h"
#include "model/CookieStore.h"
#include "tests/app/net/UiLoop.h"

using namespace Velmor;

namespace {

// A stand-in helper that runs `body` (sh) with the report pipe on fd 3.
std::string fakeHelper(const std::string& name, const std::string& body) {
    const char* home = std::getenv("VELMOR_HOME");
    const std::string path = std::string(home && *home ? home : "/tmp") + "/" + name + ".sh";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

bool waitOnLoop(const std::function<bool()>& done, int timeoutMs = 10000) { return waitOnUiLoop(done, timeoutMs); }

struct Outcome {
    int pages = 0;
    int closes = 0;
    QQLoginParams params;
    QQLoginWnd::Ending ending = QQLoginWnd::Ending::Failed;
};

std::unique_ptr<QQLoginWnd> start(const std::string& helper, Outcome& out, std::vector<OS::Subscription>& subs) {
    QQLoginWnd::setHelperPath(helper);
    auto wnd = QQLoginWnd::open(nullptr, "https://localhost/link/qq/call.do?isClient=4", "localhost", "");
    if (!wnd) return wnd;
    subs.push_back(wnd->page.subscribe([&out](const QQLoginParams& p) {
        ++out.pages;
        out.params = p;
    }));
    subs.push_back(wnd->closed.subscribe([&out](QQLoginWnd::Ending e) {
        ++out.closes;
        out.ending = e;
    }));
    return wnd;
}

class QQHelperProcess : public ::testing::Test {
protected:
    void TearDown() override { QQLoginWnd::setHelperPath(std::string()); }
    std::vector<OS::Subscription> subs;
};

}  // namespace

TEST_F(QQHelperProcess, AReportReachesTheUIThreadOnce) {
    Outcome out;
    auto wnd = start(fakeHelper("report", "printf 'page\\t0\\tS%%2B1\\t100103\\n' >&3\nprintf 'page\\t0\\tx\\ty\\n' >&3"),
                     out, subs);
    ASSERT_TRUE(wnd);
    EXPECT_EQ(QQLoginWnd::current(), wnd.get());
    ASSERT_TRUE(waitOnLoop([&] { return out.pages + out.closes > 0; }));
    waitOnLoop([] { return false; }, 100);
    EXPECT_EQ(out.pages, 1);
    EXPECT_EQ(out.closes, 0);
    EXPECT_EQ(out.params.resultCode, "0");
    EXPECT_EQ(out.params.key, "S+1");
    EXPECT_EQ(out.params.userId, "100103");
    wnd.reset();
    EXPECT_EQ(QQLoginWnd::current(), nullptr);
}

TEST_F(QQHelperProcess, AnEndWithoutReportSaysHowItEnded) {
    struct Case {
        const char* what;
        const char* body;
        QQLoginWnd::Ending ending;
    };
    const Case cases[] = {
        {"closed by the user", "exit 0", QQLoginWnd::Ending::UserClosed},
        {"could not run", "exit 4", QQLoginWnd::Ending::Failed},
        {"crashed", "kill -SEGV $$", QQLoginWnd::Ending::Failed},
        {"garbage on the pipe", "printf 'hello\\n' >&3; exit 0", QQLoginWnd::Ending::UserClosed},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome out;
        auto wnd = start(fakeHelper("end" + std::to_string(n++), c.body), out, subs);
        ASSERT_TRUE(wnd);
        ASSERT_TRUE(waitOnLoop([&] { return out.pages + out.closes > 0; }));
        EXPECT_EQ(out.pages, 0);
        EXPECT_EQ(out.closes, 1);
        EXPECT_EQ(out.ending, c.ending);
    }
}

TEST_F(QQHelperProcess, TheHelperEndsWithItsWindow) {
    Outcome out;
    auto wnd = start(fakeHelper("stays", "exec sleep 30"), out, subs);
    ASSERT_TRUE(wnd);
    const pid_t pid = wnd->processId();
    EXPECT_EQ(::kill(pid, 0), 0);
    // Close(): the helper is asked to end, and the window hears of it.
    wnd->Close();
    ASSERT_TRUE(waitOnLoop([&] { return out.closes > 0; }));
    EXPECT_NE(::kill(pid, 0), 0);

    // Destroyed while the helper runs: nobody is told, and the helper goes.
    Outcome later;
    auto other = start(fakeHelper("stays2", "exec sleep 30"), later, subs);
    ASSERT_TRUE(other);
    const pid_t second = other->processId();
    other.reset();
    EXPECT_TRUE(waitOnLoop([&] { return ::kill(second, 0) != 0; }, 5000));
    EXPECT_EQ(later.pages + later.closes, 0);
}

TEST_F(QQHelperProcess, NoHelperNoWindow) {
    Outcome out;
    EXPECT_FALSE(start("/nonexistent/velmor-weblogin", out, subs));
    EXPECT_EQ(QQLoginWnd::current(), nullptr);
}

TEST(QQSessionCookies, TheLinesCarryThePageValuesForTheSitesDomains) {
    QQLoginParams page{"0", "K3y", "100103"};
    const auto lines = TASK::QQLoginTask::sessionCookieLines("www.velmor.cn", page, 1700003600);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "#HttpOnly_.velmor.cn\tTRUE\t/\tTRUE\t1700003600\tcoin_session_id_o\tK3y");
    EXPECT_EQ(lines[1], "www.velmor.cn\tFALSE\t/\tFALSE\t1700003600\tlanguage\t0");
    EXPECT_EQ(lines[2], ".velmor.cn\tTRUE\t/\tTRUE\t1700003600\tcoin_session_user_id\t100103");

    // A loopback host with a port stands for itself; a page without a user id gives an
    // empty value.
    page.userId.clear();
    const auto local = TASK::QQLoginTask::sessionCookieLines("localhost:8443", page, 5);
    EXPECT_EQ(local[0], "#HttpOnly_localhost\tTRUE\t/\tTRUE\t5\tcoin_session_id_o\tK3y");
    EXPECT_EQ(local[1], "localhost\tFALSE\t/\tFALSE\t5\tlanguage\t0");
    EXPECT_EQ(local[2], "localhost\tTRUE\t/\tTRUE\t5\tcoin_session_user_id\t");
    API::CookieStore store;
    for (const auto& l : local) store.addCookieLine(l);
    EXPECT_EQ(store.cookies.get("coin_session_user_id"), "");
    EXPECT_EQ(TASK::QQLoginTask::signInUrl("www.velmor.cn"), "https://www.velmor.cn/link/qq/call.do?isClient=4");
}

TEST(QQHelperReport, OnlyAWellFormedPageLineCounts) {
    QQLoginParams p;
    ASSERT_TRUE(QQLoginWnd::parseReport("page\t0\tS%2B1%3D\t100103", p));
    EXPECT_EQ(p.resultCode, "0");
    EXPECT_EQ(p.key, "S+1=");
    EXPECT_EQ(p.userId, "100103");
    ASSERT_TRUE(QQLoginWnd::parseReport("page\t1\tk\t", p));
    EXPECT_EQ(p.userId, "");
    for (const char* bad : {"", "page", "page\t0\tk", "page\t0\tk\tu\tx", "pagE\t0\tk\tu", "page\t0\t%G1\tu",
                            "page\t0\tk%2\tu"})
        EXPECT_FALSE(QQLoginWnd::parseReport(bad, p)) << bad;
}
