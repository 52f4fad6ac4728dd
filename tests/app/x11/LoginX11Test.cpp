// The login window on a real X display, and the QQ sign-in through the web helper
// (velmor-weblogin, WebKitGTK) against the loopback exchange's simulated sign-in pages: the
// whole login, the two-step code that may follow, Esc in the sign-in window, a final page
// served from another host, which never logs anyone in. A screenshot of the login window is
// kept (login-x11.png in the test's home).
#include <cairo.h>
#include <signal.h>
#include <stdio.h>

#include <cstring>
#include <string>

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
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return true;
    char state = 0;
    // "pid (name) S ...": the state follows the last ')' (a name may hold one).
    char line[512];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = 0;
    if (const char* close = std::strrchr(line, ')'); close && close[1] == ' ') state = close[2];
    return state == 'Z' || state == 'X';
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
