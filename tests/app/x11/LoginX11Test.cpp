// The login window on a real X display, and the QQ sign-in through the web helper
// (velmor-weblogin, WebKitGTK) against the loopback exchange's simulated sign-in pages: the
// whole login, the two-step code that may follow, Esc in the sign-in window, a final page
// served from another host, which never logs anyone in, and a page whose web process ended,
// which is loaded again. A screenshot of the login window is kept (login-x11.png in the
// test's home).
#include <cairo.h>
#include <signal.h>
#include <stdio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/login/CLoginWnd.h"
#include "app/login/GoogleAuthWnd.h"
#include "app/login/QQLoginWnd.h"
#include "app/login/UILoginPanel.h"
#include "core/StringUtil.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/UITestSupport.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/Input.h"
#include "tasks/CreateDataPathTask.h"
#include "tests/app/x11/HelperThreads.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/SitesOnSim.h"
#include "tests/support/X11Fixture.h"

using namespace Velmor;
using namespace Velmor::Platform;
using Velmor::Testing::countNear;

namespace {

// This suite's tests need the loopback exchange and both sites on it, set up before any
// test reads the site list.
::testing::Environment* const g_sim = ::testing::AddGlobalTestEnvironment(new Testing::SimEnvironment());
::testing::Environment* const g_sites = ::testing::AddGlobalTestEnvironment(new Testing::SitesOnSim());

std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

int requestsTo(const std::string& path) {
    int n = 0;
    for (const auto& r : Testing::receivedRequests())
        if (r.path == path) ++n;
    return n;
}

class LoginX11 : public Testing::X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        TASK::CreateDataPathTask::createDataPath();
        CPaintManagerUI::SetResourceZip(L"skin.zip");
#ifdef VELMOR_WEBLOGIN
        QQLoginWnd::setHelperPath(VELMOR_WEBLOGIN);
#endif
        Testing::resetSim();
        auto* manager = NData::AccountManager::getInstance();
        auto* accounts = NData::AccountList::getInstance();
        for (int i = 0; i < accounts->size(); ++i) manager->logout(accounts->get(i)->getName());
        manager->clearCurrentAccount();
    }

    void openLogin() {
        login = CLoginWnd::open(nullptr);
        ASSERT_NE(login, nullptr);
        hwnd = login->GetHWND();
        panel = login->getPanel();
        ASSERT_TRUE(pumpUntil([this] { return viewable(x11WindowOf(hwnd)); }));
    }

    void clickPanel(const wchar_t* name) {
        CControlUI* c = Dui::findControl(panel->GetHWND(), name);
        ASSERT_NE(c, nullptr);
        const RECT& rc = c->GetPos();
        POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(panel->GetHWND(), &p);
        Input::mouseMove(p);
        Input::mouseButton(Input::Left, true, p);
        Input::mouseButton(Input::Left, false, p);
        pumpUntil([] { return false; }, 50);
    }

    // The sign-in window of the running helper: its X window and place.
    struct HelperWindow {
        std::string id;
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Where the window is now (none yet: width 0). Read afresh for each use: a window can be
    // placed again after it shows.
    HelperWindow helperWindowNow() {
        HelperWindow w;
        QQLoginWnd* q = QQLoginWnd::current();
        if (!q) return w;
        const std::string ids =
            output("xdotool search --onlyvisible --pid " + std::to_string(q->processId()) + " 2>/dev/null");
        if (ids.empty()) return w;
        w.id = ids.substr(0, ids.find('\n'));
        const std::string geo = output("xdotool getwindowgeometry --shell " + w.id + " 2>/dev/null");
        if (std::sscanf(geo.c_str(), "WINDOW=%*s\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &w.x, &w.y, &w.width, &w.height) != 4)
            w.width = 0;
        return w;
    }
    HelperWindow waitForHelperWindow() {
        HelperWindow w;
        EXPECT_TRUE(pumpUntil([&] { return (w = helperWindowNow()).width > 0; }, 30000))
            << "the sign-in window appears; " << helperState();
        return w;
    }

    // The helper as the system sees it, and whether the login panel still waits for it, for a
    // failure's message.
    std::string helperState() {
        QQLoginWnd* q = QQLoginWnd::current();
        std::string text = panel->isIdle() ? "the login panel is idle; " : "the login panel waits; ";
        if (!q) return text + "no helper runs";
        const std::string pid = std::to_string(q->processId());
        return text + "the helper and its processes:\n" + output("ps -o pid,stat,etimes,wchan:24,args -p " + pid +
                                                               " --ppid " + pid + " 2>&1 | cut -c1-160");
    }

    // The simulated sign-in page has its button (#2e86de) at the top of its box, 320 wide and
    // centred, its text in the middle: clicked and looked at left of the text.
    static POINT signInButton(const HelperWindow& w) { return POINT{w.x + w.width / 2 - 100, w.y + 96}; }
    bool signInButtonDrawn(const HelperWindow& w) {
        const POINT p = signInButton(w);
        cairo_surface_t* s = screenshot(p.x - 4, p.y - 4, 9, 9);
        const bool drawn = countNear(s, RECT{0, 0, 9, 9}, 0x2E86DE, 8) == 81;
        cairo_surface_destroy(s);
        return drawn;
    }

    // The notice below the page has its buttons at its right, the theme's button face
    // (#f4f3f2) on the notice's colour: its close button, then, left of it, "reload" while the
    // notice offers it. The middle of that one; false while it is not drawn.
    bool noticeReloadButton(const HelperWindow& w, POINT& at) {
        if (w.width <= 0) return false;
        // A row above the buttons' text.
        cairo_surface_t* s = screenshot(w.x, w.y + w.height - 34, w.width, 1);
        const auto face = [&](int x) { return countNear(s, RECT{x, 0, x + 1, 1}, 0xF4F3F2, 6) == 1; };
        int buttons = 0, right = -1;
        bool found = false;
        for (int x = w.width - 1; x >= -1 && !found; --x) {
            const bool onFace = x >= 0 && face(x);
            if (onFace && right < 0) right = x;
            if (!onFace && right >= 0) {
                if (right - x > 16 && ++buttons == 2) {
                    at = POINT{w.x + (x + 1 + right) / 2, w.y + w.height - 24};
                    found = true;
                }
                right = -1;
            }
        }
        cairo_surface_destroy(s);
        return found;
    }

    // What the screen shows where the button is looked for, and the windows on top there, for
    // a failure's message.
    std::string shownAtButton(const HelperWindow& w) {
        if (w.width <= 0) return "no sign-in window; ";
        const POINT p = signInButton(w);
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06x", screenPixel(p.x, p.y) & 0xFFFFFFu);
        return "window " + w.id + " at " + std::to_string(w.x) + "," + std::to_string(w.y) + " " +
               std::to_string(w.width) + "x" + std::to_string(w.height) + ", #" + colour +
               " where the button goes; the screen's top windows, the highest first:\n" +
               output("xwininfo -root -children 2>&1 | grep '^ *0x' | head -n 5");
    }

    // The button pressed as a person would: once the page shows it, where the window is then.
    // A click that comes before the page takes input is lost: it is pressed again until the
    // exchange saw the form sent.
    bool pressSignIn() {
        for (int i = 0; i < 20; ++i) {
            HelperWindow w;
            if (!pumpUntil([&] { return (w = helperWindowNow()).width > 0 && signInButtonDrawn(w); }, 30000)) {
                ADD_FAILURE() << "the sign-in page is never drawn (asked for " << requestsTo("link/qq/call.do")
                              << " times): " << shownAtButton(w) << helperState();
                return false;
            }
            const POINT p = signInButton(w);
            xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
            if (pumpUntil([] { return requestsTo("link/qq/authorize.do") > 0; }, 1000)) return true;
        }
        ADD_FAILURE() << "20 clicks on the drawn button sent no form";
        return false;
    }

    // Esc in the sign-in window until the login panel is idle again. The window takes the
    // keyboard a moment after it shows, and a key that comes before its toolkit can act on it
    // does nothing: the key goes to it only while it has the focus (never to the login window,
    // which Esc would close), and again while it stays.
    bool pressEscIn() {
        for (int i = 0; i < 20; ++i) {
            if (panel->isIdle()) return true;
            const HelperWindow w = helperWindowNow();
            const std::string focus = output("xdotool getwindowfocus 2>/dev/null");
            if (w.width > 0 && focus.substr(0, focus.find('\n')) == w.id)
                xdotool({"mousemove", std::to_string(w.x + w.width / 2), std::to_string(w.y + 300), "key", "Escape"});
            if (pumpUntil([this] { return panel->isIdle(); }, 1000)) return true;
        }
        return false;
    }

    CLoginWnd* login = nullptr;
    UILoginPanel* panel = nullptr;
    HWND hwnd = nullptr;
};

}  // namespace

TEST_F(LoginX11, TheLoginWindowIsDrawnFromTheSkin) {
    openLogin();
    RECT rc;
    GetWindowRect(hwnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    EXPECT_EQ(w, CLoginWnd::kWidthAlone);
    EXPECT_EQ(h, CLoginWnd::kHeight);
    // The dark title band, the white form with its blue login button.
    ASSERT_TRUE(pumpUntil([&] {
        cairo_surface_t* s = screenshot(rc.left, rc.top, w, h);
        const bool drawn = countNear(s, RECT{4, 4, w - 60, 46}, 0x1A3255, 24) > 2000 &&
                           countNear(s, RECT{40, 70, w - 40, 440}, 0xFFFFFF, 4) > 20000 &&
                           countNear(s, RECT{40, 200, w - 40, 440}, 0x2E86DE, 8) > 3000;
        cairo_surface_destroy(s);
        return drawn;
    })) << "the login window is drawn";
    cairo_surface_t* shot = screenshot(rc.left, rc.top, w, h);
    EXPECT_TRUE(PngCodec::save(shot, home_ + "/login-x11.png"));
    cairo_surface_destroy(shot);
}

#ifdef VELMOR_WEBLOGIN

TEST_F(LoginX11, AQQSignInLogsTheAccountIn) {
    openLogin();
    clickPanel(L"qq_login_button");
    EXPECT_FALSE(panel->isIdle());
    waitForHelperWindow();
    EXPECT_FALSE(IsWindowEnabled(hwnd)) << "the login window waits for the sign-in window";
    ASSERT_TRUE(pressSignIn());
    ASSERT_TRUE(pumpUntil([this] { return !IsWindow(hwnd); }, 30000)) << panel->getInfoText();

    auto* accounts = NData::AccountList::getInstance();
    auto account = accounts->find(NData::makeAccountKey("cn", "qq-trader"));
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->isLoggedIn());
    EXPECT_FALSE(account->remember) << "QQ logins are never remembered";
    EXPECT_EQ(accounts->getCurrent(), account);
    const auto seen = Testing::receivedRequests();
    bool sessionSent = false;
    for (const auto& r : seen)
        if (r.path == "api/userinfo.do" && r.cookie.find("coin_session_id_o=") != std::string::npos) sessionSent = true;
    EXPECT_TRUE(sessionSent) << "the page's session goes with the user information request";
    EXPECT_EQ(requestsTo("api/userConfig.do"), 1);
    EXPECT_EQ(requestsTo("link/qq/call.do"), 1);
    EXPECT_EQ(QQLoginWnd::current(), nullptr);
}

TEST_F(LoginX11, ResultCodeOneAsksForTheTwoStepCode) {
    Testing::SimEnvironment::sim().control("rest/login/qq", R"({"resultCode":"1"})");
    openLogin();
    clickPanel(L"qq_login_button");
    waitForHelperWindow();
    ASSERT_TRUE(pressSignIn());
    ASSERT_TRUE(pumpUntil([this] { return panel->getTwoStepWindow() != nullptr; }, 30000));
    EXPECT_EQ(panel->getInfoText(), L"需要二次验证");
    EXPECT_EQ(requestsTo("api/userinfo.do"), 0) << "the code comes before the user information";
    EXPECT_TRUE(IsWindowEnabled(hwnd));

    GoogleAuthWnd* twoStep = panel->getTwoStepWindow();
    CControlUI* edit = Dui::findControl(twoStep->GetHWND(), L"totpEdit");
    edit->SetText(L"246810");
    twoStep->submit();
    ASSERT_TRUE(pumpUntil([this] { return !IsWindow(hwnd); }, 30000)) << twoStep->getInfoText();
    auto account = NData::AccountList::getInstance()->find(NData::makeAccountKey("cn", "qq-trader"));
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->isLoggedIn()) << "named by its nickname";
}

TEST_F(LoginX11, EscInTheSignInWindowCancels) {
    openLogin();
    clickPanel(L"qq_login_button");
    waitForHelperWindow();
    const pid_t helper = QQLoginWnd::current()->processId();
    ASSERT_TRUE(pressEscIn());
    EXPECT_EQ(panel->getInfoText(), L"登录取消");
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(QQLoginWnd::current(), nullptr);
    EXPECT_TRUE(pumpUntil([helper] { return ::kill(helper, 0) != 0; }, 5000)) << "the helper has ended";
}

TEST_F(LoginX11, AFinalPageFromAnotherHostLogsNobodyIn) {
    const std::string other = "127.0.0.1:" + std::to_string(Testing::SimEnvironment::sim().port());
    Testing::SimEnvironment::sim().control("rest/login/qq", R"({"host":")" + other + R"("})");
    openLogin();
    clickPanel(L"qq_login_button");
    waitForHelperWindow();
    ASSERT_TRUE(pressSignIn());
    ASSERT_TRUE(pumpUntil([] { return requestsTo("link/qq/callback.do") > 0; }, 20000));
    // The final page with its session values is there, on the wrong host: nothing follows.
    pumpUntil([] { return false; }, 2000);
    EXPECT_EQ(requestsTo("api/userinfo.do"), 0);
    ASSERT_NE(QQLoginWnd::current(), nullptr) << "the sign-in window stays";
    EXPECT_FALSE(panel->isIdle());

    // Closing the window closes it: the login is cancelled and nobody is logged in.
    ASSERT_TRUE(pressEscIn());
    EXPECT_EQ(panel->getInfoText(), L"登录取消");
    EXPECT_FALSE(NData::AccountList::getInstance()->find(NData::makeAccountKey("cn", "qq-trader")) &&
                 NData::AccountList::getInstance()->find(NData::makeAccountKey("cn", "qq-trader"))->isLoggedIn());
}

// Whether a process has ended: gone, or a zombie (it exited, and its threads and memory are
// still being torn down, or its parent has not collected it yet).
bool processEnded(pid_t pid) {
    Testing::StatLine stat;
    return !stat.read("/proc/" + std::to_string(pid) + "/stat", 0) || stat.state == 'Z' || stat.state == 'X';
}

// A process's name, state and parent, from its /proc/PID/stat; false when it is gone.
bool nameAndParent(pid_t pid, std::string& name, pid_t& parent, char* stateOut = nullptr) {
    Testing::StatLine stat;
    if (!stat.read("/proc/" + std::to_string(pid) + "/stat")) return false;
    name = stat.name;
    parent = static_cast<pid_t>(stat.field(4));
    if (stateOut) *stateOut = stat.state;
    return true;
}

// The live web processes that WebKit started under the helper (in its sandbox, a level or
// two down): the ones that draw its page. One that ended and is not collected yet is none.
std::vector<pid_t> webProcessesOf(pid_t helper) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        std::string name;
        pid_t parent = 0;
        char state = 0;
        // The kernel keeps 15 characters of a process's name.
        if (pid <= 0 || !nameAndParent(pid, name, parent, &state) || name != "WebKitWebProces" || state == 'Z' ||
            state == 'X')
            continue;
        for (int depth = 0; depth < 8 && parent > 1; ++depth) {
            if (parent == helper) {
                found.push_back(pid);
                break;
            }
            if (!nameAndParent(parent, name, parent)) break;
        }
    }
    return found;
}

// The processes a helper started (WebKit's), as ps shows them: for a failure's message.
std::string childrenOf(pid_t helper) {
    return output("ps -o pid,stat,etimes,args --ppid " + std::to_string(helper) + " 2>&1");
}

// The page's web process can end under the sign-in window (a crash, the browser's memory
// limit), leaving a page that takes no click: the window says so below the page and loads the
// sign-in page again, whose button then signs in as before.
TEST_F(LoginX11, ASignInPageWhoseWebProcessEndedLoadsAgain) {
    openLogin();
    // This thread forks the helper, which starts with its scheduling, and so do the processes
    // the helper starts: a run niced as a whole (as on a shared machine) lowers none of them.
    const Testing::Scheduling started = Testing::Scheduling::ofCallingThread();
    clickPanel(L"qq_login_button");
    waitForHelperWindow();
    HelperWindow w;
    ASSERT_TRUE(pumpUntil([&] { return (w = helperWindowNow()).width > 0 && signInButtonDrawn(w); }, 30000))
        << "the sign-in page is drawn (asked for " << requestsTo("link/qq/call.do") << " times): " << shownAtButton(w);
    const pid_t helper = QQLoginWnd::current()->processId();
    // Pixels of the page's background (#f4f7fb) in the band at the bottom of the window, where
    // the notice comes: all of it while there is none.
    const auto pageBackgroundBelow = [&] {
        const HelperWindow now = helperWindowNow();
        if (now.width <= 0) return -1;
        cairo_surface_t* s = screenshot(now.x, now.y + now.height - 24, now.width, 24);
        const int n = countNear(s, RECT{0, 0, now.width, 24}, 0xF4F7FB, 4);
        cairo_surface_destroy(s);
        return n;
    };
    const int band = w.width * 24;
    ASSERT_GT(pageBackgroundBelow(), band * 9 / 10) << "no notice before";
    const std::vector<pid_t> pages = webProcessesOf(helper);
    ASSERT_FALSE(pages.empty()) << "the page has a web process";
    // A thread scheduled below the helper's start waits for seconds on a busy machine, and the
    // end of the page's web process, which ends only once each of its threads ran again,
    // reaches the helper that much later.
    EXPECT_EQ(Testing::threadsBelow(helper, started), "")
        << "no thread that a busy machine leaves waiting holds an ended process";
    const std::string before = childrenOf(helper);
    for (pid_t page : pages) ::kill(page, SIGKILL);

    ASSERT_TRUE(pumpUntil([] { return requestsTo("link/qq/call.do") >= 2; }, 30000))
        << "the page is loaded again; the helper's processes before the end:\n"
        << before << "and after it:\n"
        << childrenOf(helper);
    EXPECT_TRUE(pumpUntil(
        [&] {
            const int n = pageBackgroundBelow();
            return n >= 0 && n < band / 2;
        },
        10000))
        << "the window says the page stopped";
    ASSERT_TRUE(pressSignIn());
    ASSERT_TRUE(pumpUntil([this] { return !IsWindow(hwnd); }, 30000)) << panel->getInfoText();
    auto account = NData::AccountList::getInstance()->find(NData::makeAccountKey("cn", "qq-trader"));
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->isLoggedIn());
}

// A page that ends its web process each time it loads is not loaded again and again: after a
// few times the window says so and offers to, and loads it once the trader asks.
TEST_F(LoginX11, APageThatKeepsEndingItsWebProcessIsLoadedAgainWhenAsked) {
    openLogin();
    clickPanel(L"qq_login_button");
    waitForHelperWindow();
    const pid_t helper = QQLoginWnd::current()->processId();
    // Each time the page is drawn its web process ends: three loads again on its own. The
    // window may still show the last picture of a page whose process ended: a load counts as
    // drawn once a process that was not ended draws it.
    std::vector<pid_t> ended;
    for (int loads = 1; loads <= 4; ++loads) {
        std::vector<pid_t> pages;
        HelperWindow w;
        bool drawn = false;
        ASSERT_TRUE(pumpUntil(
            [&] {
                pages.clear();
                for (pid_t p : webProcessesOf(helper))
                    if (std::find(ended.begin(), ended.end(), p) == ended.end()) pages.push_back(p);
                w = helperWindowNow();
                drawn = w.width > 0 && signInButtonDrawn(w);
                return !pages.empty() && drawn;
            },
            30000))
            << "the sign-in page is drawn, load " << loads << "; last seen: " << pages.size()
            << " live web processes, button drawn " << drawn << ", page asked for "
            << requestsTo("link/qq/call.do") << " times, " << shownAtButton(w) << "the helper's processes:\n"
            << childrenOf(helper);
        ASSERT_EQ(requestsTo("link/qq/call.do"), loads);
        const std::string before = childrenOf(helper);
    for (pid_t page : pages) ::kill(page, SIGKILL);
        ended.insert(ended.end(), pages.begin(), pages.end());
        if (loads < 4)
            ASSERT_TRUE(pumpUntil([loads] { return requestsTo("link/qq/call.do") > loads; }, 30000))
                << "loaded again on its own after " << loads << "; the helper's processes before the end:\n"
                << before << "and after it:\n"
                << childrenOf(helper);
    }
    // The fourth time the page stays stopped (its last picture may still show, taking no
    // click), and the window offers to load it again.
    POINT reload{};
    ASSERT_TRUE(pumpUntil([&] { return noticeReloadButton(helperWindowNow(), reload); }, 30000))
        << "the notice offers to load the page again";
    EXPECT_EQ(requestsTo("link/qq/call.do"), 4) << "no fifth load on its own";
    ASSERT_NE(QQLoginWnd::current(), nullptr) << "the sign-in window stays";
    xdotool({"mousemove", std::to_string(reload.x), std::to_string(reload.y), "click", "1"});
    ASSERT_TRUE(pumpUntil([] { return requestsTo("link/qq/call.do") == 5; }, 30000)) << "loaded again when asked";
    ASSERT_TRUE(pressSignIn());
    ASSERT_TRUE(pumpUntil([this] { return !IsWindow(hwnd); }, 30000)) << panel->getInfoText();
    auto account = NData::AccountList::getInstance()->find(NData::makeAccountKey("cn", "qq-trader"));
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->isLoggedIn());
}

// The window going ends its helper at once, and the program collects it. Tearing down a
// WebKit process takes the kernel seconds on a machine whose cores are all busy (seen: 3 to 8
// s from its end to its collection, at a load of 40 on 8 cores), so the helper's end is what
// is timed; its collection is waited for as long as that can take.
TEST_F(LoginX11, TheHelperEndsWithTheLoginWindow) {
    openLogin();
    clickPanel(L"qq_login_button");
    waitForHelperWindow();
    ASSERT_NE(QQLoginWnd::current(), nullptr);
    const pid_t helper = QQLoginWnd::current()->processId();
    DestroyWindow(hwnd);
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(QQLoginWnd::current(), nullptr);
    EXPECT_TRUE(pumpUntil([helper] { return processEnded(helper); }, 5000)) << "the helper runs on";
    EXPECT_TRUE(pumpUntil([helper] { return ::kill(helper, 0) != 0; }, 30000)) << "the helper was never collected";
}

#endif
