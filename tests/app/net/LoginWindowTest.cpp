// The login window on the headless display against the loopback exchange over TLS: the
// password login chain up to the current account, its refusals and their texts, the two-step
// form, one login per click, the remembered logins beside the form and the drop list of the
// logged-in accounts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ShellWindowHooks.h"
#include "app/controls/CGifUI.h"
#include "app/login/CLoginWnd.h"
#include "app/login/GoogleAuthWnd.h"
#include "app/login/TwoStepCode.h"
#include "app/login/UILoginAccountList.h"
#include "app/login/UILoginPanel.h"
#include "app/login/UILoginedAccountList.h"
#include "core/ArrayList.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/FrameManager.h"
#include "model/RawAccountManager.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/UITestSupport.h"
#include "platform/system/ShellPolicy.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/win32/Input.h"
#include "platform/win32/LoopEventSource.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "store/RawAccountList.h"
#include "tasks/CreateDataPathTask.h"
#include "tests/support/NetTestSupport.h"
#include "tests/app/net/UiLoop.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/TabStops.h"
#include "tests/support/PlatformRecords.h"

using namespace Velmor;
using namespace Velmor::Testing;
namespace In = Velmor::Platform::Input;

namespace {

// The loopback exchange takes this e-mail with kPassword on the com tab as well as on the cn tab,
// so one pair serves the tests of either site. The two-step and frozen e-mails go with the same
// password; a refusal for the password itself is got by typing another one.
const wchar_t kTrader[] = L"trader@velmor.test";
const wchar_t kPassword[] = L"velmor-demo";

// A wait that runs out records a failure but does not stop the test. The result is returned so
// that a test which then dereferences what it waited for, such as the two-step window, can put the
// call in ASSERT_TRUE.
bool pumpUI(const std::function<bool()>& done, int timeoutMs = 20000) {
    const bool ok = waitOnUiLoop(done, timeoutMs);
    if (!ok) ADD_FAILURE() << "the window did not get there in time";
    return ok;
}

// Input helpers below end with this, so that what a click or key set off has been handled before
// the test looks at the controls.
void idle() { Platform::TestLoop::runUntilIdle(); }

// Sends the answers held under a name.
void release(const std::string& name) { SimEnvironment::sim().control("rest/release", R"({"hold":")" + name + R"("})"); }

// Counts exact matches of the path among the requests the exchange has seen. The count starts
// again with resetSim(): the refusals test resets before each of its cases and expects one login
// request every time.
int requestsTo(const std::string& path) {
    int n = 0;
    for (const SeenRequest& r : seenRequests())
        if (r.path == path) ++n;
    return n;
}

// Fixture that drives the window as a user would, with pointer and key input, and reads back the
// controls, the account singletons and the exchange's request log. Those singletons outlive a
// test, so SetUp() puts them back to nobody logged in, nobody current and nobody remembered.
// openLogin() has to come before any helper that goes through panel or hwnd.
class LoginWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TASK::CreateDataPathTask::createDataPath();
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        // The exchange's pages are served from localhost, so this is the host whose register and
        // reset pages the shell has to accept in TheSitePagesOpenThroughTheShellOverHttps.
        Platform::setAllowedShellHosts({"localhost"});
    }

    void SetUp() override {
        resetSim();
        Testing::clearShellLog();
        // Answers that the launch succeeded without starting anything, so no browser opens during
        // the tests; what would have been opened is read from shellLog().
        Platform::setShellLauncher([](const std::vector<std::string>&) { return true; });
        NData::AccountManager* manager = NData::AccountManager::getInstance();
        NData::AccountList* accounts = NData::AccountList::getInstance();
        // An account left logged in by an earlier test would turn a later login with the same site
        // and e-mail into the "already logged in" refusal, and would add a row to the list of
        // logged-in accounts.
        for (int i = 0; i < accounts->size(); ++i) manager->logout(accounts->get(i)->getName());
        manager->clearCurrentAccount();
        // A remembered login left here would widen the window for its list and fill in the e-mail,
        // while most tests start from an empty form of the width kWidthAlone.
        NData::RawAccountList::getInstance()->clear();
    }

    void TearDown() override {
        // Also cleans up after a test that an ASSERT ended early with windows still open. A window
        // that went with its owner earlier in the loop leaves a dead handle behind, on which
        // DestroyWindow merely fails.
        for (HWND h : Platform::topLevelWindows()) DestroyWindow(h);
        idle();
        Platform::setShellLauncher(nullptr);
        // Checked after the loop has run, so that the closing is complete. CLoginWnd keeps track
        // of one open window for the whole process, and the next test must not find the old one.
        EXPECT_FALSE(CLoginWnd::isOpen());
    }

    // May be called again once the previous window has gone: login, hwnd and panel are then
    // replaced and refer to the newest window. The loop runs first, so the window has settled
    // before a test uses it.
    CLoginWnd* openLogin() {
        CLoginWnd* wnd = CLoginWnd::open(nullptr);
        EXPECT_NE(wnd, nullptr);
        idle();
        login = wnd;
        hwnd = wnd->GetHWND();
        panel = wnd->getPanel();
        return wnd;
    }

    // Searches the panel's window, which is not the login window itself: the close button, for
    // one, belongs to the outer window and is reached with controlOf(hwnd, ...). The result is
    // null for an unknown name, which click() and text() check for.
    CControlUI* control(const wchar_t* name) const { return Dui::findControl(panel->GetHWND(), name); }
    static CControlUI* controlOf(HWND h, const wchar_t* name) { return Dui::findControl(h, name); }

    // Takes the middle of the control, so a rectangle from 10 to 30 is hit at 20, and turns it
    // into screen coordinates, which the input functions expect. Nothing here asks whether the
    // control is enabled; tests use that to click a button that should ignore them. The ASSERT
    // leaves this helper alone, and the calling test runs on.
    static void click(HWND h, CControlUI* c) {
        ASSERT_NE(c, nullptr);
        const RECT& rc = c->GetPos();
        POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(h, &p);
        In::mouseMove(p);
        In::mouseButton(In::Left, true, p);
        In::mouseButton(In::Left, false, p);
        idle();
    }
    void clickPanel(const wchar_t* name) { click(panel->GetHWND(), control(name)); }

    // Goes to whatever has the keyboard at that moment, so the caller has to have put the focus
    // where it wants the key. The loop runs after the release, not between press and release.
    static void key(UINT vk) {
        In::key(vk, true);
        In::key(vk, false);
        idle();
    }

    // Types into the control that has the focus, with a key press and release for each character.
    // The loop runs once, after the last character.
    static void typeText(const std::wstring& text) {
        for (wchar_t c : text) {
            // Characters without a digit or small-letter key below, such as '@', '.' and '-', keep
            // this code, and the text reaches the edit through the character argument. A digit's
            // key code equals its character; a small letter takes its capital's code, so 'v' is
            // sent as key 'V' with the character 'v'.
            UINT vk = 0xE7;
            if (c >= L'0' && c <= L'9') vk = c;
            if (c >= L'a' && c <= L'z') vk = c - L'a' + L'A';
            In::key(vk, true, false, c);
            In::key(vk, false);
        }
        idle();
    }

    // The click gives the field the keyboard but does not empty it. A test that refills a used
    // form has to clear the e-mail first, or the new text would join the old.
    void typeInto(const wchar_t* edit, const std::wstring& text) {
        clickPanel(edit);
        typeText(text);
    }

    // A click at a point of a window's client area (a blank spot, say).
    static void clickAt(HWND h, POINT at) {
        ClientToScreen(h, &at);
        In::mouseMove(at);
        In::mouseButton(In::Left, true, at);
        In::mouseButton(In::Left, false, at);
        idle();
    }
    // key() runs the loop while Ctrl is still down, so the shortcut is handled with the modifier
    // held. Ctrl is let go afterwards, otherwise the next typed text would arrive as shortcuts
    // too.
    static void withCtrl(UINT vk) {
        In::key(VK_CONTROL, true);
        key(vk);
        In::key(VK_CONTROL, false);
        idle();
    }
    // Ctrl+A, then Ctrl+V of the text, into the focused edit.
    static void pasteOver(const std::wstring& copied) {
        // Selecting everything before the paste makes the copied text replace the old content, so
        // consecutive pastes do not add up. The edit must already have the focus.
        Dui::Clipboard::setText(copied.c_str());
        withCtrl('A');
        withCtrl('V');
    }
    // A missing control gives a text no field is expected to hold, so a comparison fails with a
    // readable message instead of following a null pointer.
    std::wstring text(const wchar_t* name) const {
        CControlUI* c = control(name);
        return c ? std::wstring(c->GetText()) : L"<none>";
    }

    // Ends with the keyboard in the password field. The name is added to what the field holds, so
    // the form should be empty or its e-mail cleared beforehand.
    void fill(const wchar_t* site, const std::wstring& name, const std::wstring& password) {
        clickPanel(site);
        typeInto(L"login_name_edit", name);
        typeInto(L"password_edit", password);
    }

    // Asks by handle because the login and panel pointers must not be followed once the window has
    // been destroyed.
    bool windowGone() const { return !IsWindow(hwnd); }
    void waitUntilIdle() {
        // The order of the two conditions matters: a login that succeeds destroys the window, and
        // panel may be asked for its state only while the window still exists. Since either
        // outcome ends the wait, the caller has to check which one it got.
        pumpUI([this] { return windowGone() || panel->isIdle(); });
    }

    // The key joins site and e-mail, so the same e-mail on cn and on com means two separate
    // accounts. An account the list does not know comes back as an empty pointer.
    static std::shared_ptr<NData::Account> account(const std::string& site, const std::string& name) {
        return NData::AccountList::getInstance()->find(NData::makeAccountKey(site, name));
    }

    // Puts remembered logins, given as pairs of site and e-mail, in place without any login taking
    // place. Call it before openLogin(), whose window takes its width and its filled-in e-mail
    // from them.
    static void remember(const std::vector<std::pair<std::string, std::string>>& logins) {
        auto rows = std::make_shared<Util::ArrayList<std::shared_ptr<NData::RawAccount>>>();
        int t = 1000;
        for (const auto& l : logins) {
            auto row = std::make_shared<NData::RawAccount>();
            row->name = NData::makeAccountKey(l.first, l.second);
            row->exchange_name = l.first;
            row->login_name = l.second;
            // Counts down from 1000, so the first pair is the most recent login, the second has
            // 999, and no two rows share a time that would leave their order open.
            row->last_login_time = t--;
            rows->add(row);
        }
        ASSERT_TRUE(NData::RawAccountManager::getInstance()->loadAccounts(rows));
        // Loading the stored rows is not enough: the account manager has to take them over as well
        // before the window opens.
        NData::AccountManager::getInstance()->loadRememberedAccounts();
    }

    // Set by openLogin() and not cleared when the window closes. From then on hwnd serves to ask
    // whether the window is gone, and the two pointers must be left alone until the next
    // openLogin().
    CLoginWnd* login = nullptr;
    UILoginPanel* panel = nullptr;
    HWND hwnd = nullptr;
};

}  // namespace

// Follows one login through three moments: the open form, the login held by the exchange, and the
// end, when the window has closed and the account is current. The frame's popup events must come
// once each, one at the opening and one at the closing.
TEST_F(LoginWindowTest, APasswordLoginEndsWithTheCurrentAccountAndTheWindowGone) {
    NData::FrameManager* frames = NData::FrameManager::getInstance();
    auto frame = frames->addFrame("frame0", nullptr);
    int opened = 0, closed = 0;
    auto onOpen = frame->popupOpened.subscribe([&](NData::Frame&) { ++opened; });
    auto onClose = frame->popupClosed.subscribe([&](NData::Frame&) { ++closed; });

    openLogin();
    EXPECT_TRUE(CLoginWnd::isOpen());
    EXPECT_EQ(opened, 1) << "the main frame hides its order windows";
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.right - rc.left, CLoginWnd::kWidthAlone) << "no remembered login: the form alone";
    EXPECT_TRUE(controlOf(hwnd, L"close_button"));

    fill(L"com_option", kTrader, kPassword);
    EXPECT_FALSE(control(L"login_name_label")->IsVisible()) << "the placeholder goes with the first letter";
    // Holding the answer keeps the login running for as long as the checks below need. With an
    // immediate answer the progress text and the disabled button might be gone before they were
    // looked at.
    script("api/userLogin.do", R"({"hold":"first"})");
    clickPanel(L"login_button");
    EXPECT_FALSE(panel->isIdle());
    EXPECT_TRUE(panel->showsProgress());
    EXPECT_EQ(panel->getInfoText(), L"登录中，请稍候...");
    EXPECT_TRUE(static_cast<CGifUI*>(control(L"info_gif"))->isPlaying());
    EXPECT_FALSE(control(L"login_button")->IsEnabled());
    EXPECT_EQ(std::wstring(control(L"password_edit")->GetText()), L"") << "the password is not kept in the form";
    // The request must have reached the exchange before its answer is released; a release that
    // came first would find nothing to let go, and the login would stay held.
    pumpUI([] { return requestsTo("api/userLogin.do") == 1; });
    release("first");

    pumpUI([this] { return windowGone(); });
    EXPECT_FALSE(CLoginWnd::isOpen());
    EXPECT_EQ(closed, 1);
    auto trader = account("com", "trader@velmor.test");
    // The pointer is empty if the login created no account, so the test has to stop here rather
    // than ask it for its state.
    ASSERT_TRUE(trader);
    EXPECT_TRUE(trader->isLoggedIn());
    NData::AccountList* accounts = NData::AccountList::getInstance();
    ASSERT_GE(accounts->getCurrentIndex(), 0);
    EXPECT_EQ(accounts->getCurrent(), trader);
    EXPECT_EQ(Application::getInstance()->getState(), APPLICATION_STARTED);

    std::vector<std::string> paths;
    for (const SeenRequest& r : seenRequests()) paths.push_back(r.path);
    // Comparing the whole list fixes three things at once: the order of login, configuration and
    // user information, that none is missing, and that no request was repeated or added.
    EXPECT_EQ(paths, (std::vector<std::string>{"api/userLogin.do", "api/userConfig.do", "api/userinfo.do"}));
    // The frame manager is shared by the process, so the frame added at the start is taken out
    // again for the tests that follow.
    frames->removeFrame("frame0");
}

// E-mail, Tab, password, as the trader types them: the password goes into its own field (never
// shown in clear in the e-mail field) and that login reaches the exchange. Tab goes on from the
// password to 记住账号 and 登录 before the e-mail, Shift+Tab goes back to the e-mail; on the
// two-step form Tab goes round the code and 验证 as a dialog's order does (it stayed on the
// code, the form's only field, so the keyboard never reached 验证), and Space on 验证 sends
// the code.
TEST_F(LoginWindowTest, TabGoesFromTheEmailToThePasswordAndTheLoginSentIsTheOneTyped) {
    openLogin();
    CPaintManagerUI& pm = *panel->GetPaintManager();
    clickPanel(L"cn_option");
    EXPECT_EQ(fieldsOnScreen(pm), (std::vector<std::wstring>{L"login_name_edit", L"password_edit"}));
    typeInto(L"login_name_edit", L"twostep@velmor.test");
    // pressTab() gives the name of the control reached by each press, so the expected list has as
    // many entries as there are presses.
    EXPECT_EQ(pressTab(pm, 1), std::vector<std::wstring>{L"password_edit"});
    typeText(kPassword);
    EXPECT_EQ(std::wstring(control(L"login_name_edit")->GetText()), L"twostep@velmor.test");
    EXPECT_EQ(std::wstring(control(L"password_edit")->GetText()), kPassword);
    // From the password on as a dialog goes: 记住账号, 登录, then round to the e-mail; Shift+Tab
    // back from the password to the e-mail.
    EXPECT_EQ(pressTab(pm, 4), (std::vector<std::wstring>{L"remember_account_label", L"login_button",
                                                          L"login_name_edit", L"password_edit"}));
    EXPECT_EQ(pressTab(pm, 1, true), std::vector<std::wstring>{L"login_name_edit"});
    EXPECT_EQ(pressTab(pm, 1), std::vector<std::wstring>{L"password_edit"});
    EXPECT_EQ(std::wstring(control(L"login_name_edit")->GetText()), L"twostep@velmor.test");
    EXPECT_EQ(std::wstring(control(L"password_edit")->GetText()), kPassword);
    // Pictures go to the suite's home, or to /tmp when the variable is not set; a null pointer
    // must not reach std::string.
    const char* home = std::getenv("VELMOR_HOME");
    EXPECT_TRUE(Platform::Headless::renderToPng(hwnd, std::string(home ? home : "/tmp") + "/login-tab.png"));

    clickPanel(L"login_button");
    // The exchange knew the e-mail and took the password: it asks for the account's code.
    ASSERT_TRUE(pumpUI([this] { return panel->getTwoStepWindow() != nullptr; }));
    EXPECT_EQ(requestsTo("api/userLogin.do"), 1);

    GoogleAuthWnd* twoStep = panel->getTwoStepWindow();
    const HWND form = twoStep->GetHWND();
    // The two-step form is a window of its own with its own paint manager, so its Tab order has to
    // be followed through this one and not through the panel's.
    CPaintManagerUI& formPm = *twoStep->GetPaintManager();
    click(form, controlOf(form, L"totpEdit"));
    // The code, 验证, and round to the code with its text selected, so the next figures replace
    // it rather than joining it; Shift+Tab the other way round.
    typeText(L"111");
    EXPECT_EQ(pressTab(formPm, 2), (std::vector<std::wstring>{L"googleLoginBtn", L"totpEdit"}));
    typeText(L"246");
    EXPECT_EQ(pressTab(formPm, 2, true), (std::vector<std::wstring>{L"googleLoginBtn", L"totpEdit"}));
    typeText(L"246810");
    // Shows that both rounds of Tab left the old text selected. Without that the figures would
    // have piled up: 111 followed by 246 would have read 111246.
    EXPECT_EQ(std::wstring(controlOf(form, L"totpEdit")->GetText()), L"246810");
    EXPECT_EQ(requestsTo("api/submitTotpCode.do"), 0) << "Tab sends nothing";
    EXPECT_EQ(pressTab(formPm, 1), std::vector<std::wstring>{L"googleLoginBtn"});
    // Space acts on the focused button, which the Tab before it has just reached; no pointer is
    // involved in sending the code.
    key(VK_SPACE);
    pumpUI([this] { return windowGone(); });
    auto trader = account("cn", "twostep@velmor.test");
    ASSERT_TRUE(trader);
    EXPECT_TRUE(trader->isLoggedIn());
}

// The keyboard starts in the form's first empty field: the e-mail of an empty form, the
// password once a remembered login filled the e-mail in, and the password again when another
// remembered login is chosen in the list (keys went nowhere until a click). A Tab pressed
// after a click on a blank spot goes to that field too: the password typed next never lands
// in the e-mail field, where it replaced the e-mail and showed in clear.
TEST_F(LoginWindowTest, TheKeyboardStartsInTheFirstEmptyFieldAndAPasswordNeverGoesToTheEmail) {
    openLogin();
    // Two levels of focus are checked: which window has the keyboard, and which control inside it
    // is the focused one. Either alone could be right while the keys still went elsewhere.
    EXPECT_EQ(GetFocus(), panel->GetHWND());
    EXPECT_EQ(focusedName(*panel->GetPaintManager()), L"login_name_edit");
    typeText(L"someone@velmor.test");
    EXPECT_EQ(text(L"login_name_edit"), L"someone@velmor.test");
    // A site's tab chosen with the pointer: the keyboard goes back into the form, to the first
    // empty field (the password, the e-mail being there), and again once the e-mail is emptied.
    for (const wchar_t* site : {L"com_option", L"cn_option"}) {
        SCOPED_TRACE(std::string(site, site + wcslen(site)));
        click(panel->GetHWND(), control(site));
        EXPECT_EQ(GetFocus(), panel->GetHWND());
        EXPECT_EQ(focusedName(*panel->GetPaintManager()), L"password_edit");
    }
    // Emptied directly and not by keys, which leaves the focus as it was. It is the click on the
    // site's tab that looks for the first empty field again, now the e-mail.
    control(L"login_name_edit")->SetText(L"");
    click(panel->GetHWND(), control(L"com_option"));
    EXPECT_EQ(focusedName(*panel->GetPaintManager()), L"login_name_edit");
    typeText(L"typed-after-the-site");
    EXPECT_EQ(text(L"login_name_edit"), L"typed-after-the-site");
    // The remembered logins have to be in place when a window opens, so the first window is closed
    // and a new one opened after remember().
    DestroyWindow(hwnd);
    idle();

    remember({{"cn", "alice@velmor.test"}, {"com", "bob@velmor.test"}});
    openLogin();
    CPaintManagerUI& pm = *panel->GetPaintManager();
    // Which of the two logins the form picks is left open here. The text is kept and used to tell
    // the other row apart, so the test does not depend on that choice.
    const std::wstring filled = text(L"login_name_edit");
    ASSERT_FALSE(filled.empty()) << "a remembered login fills the e-mail in";
    EXPECT_EQ(GetFocus(), panel->GetHWND());
    EXPECT_EQ(focusedName(pm), L"password_edit");
    typeText(kPassword);
    EXPECT_EQ(text(L"login_name_edit"), filled);
    EXPECT_EQ(text(L"password_edit"), kPassword);

    // The other remembered login chosen in the list: its e-mail, and the keyboard in the password.
    const HWND lh = login->getAccountList()->GetHWND();
    // Looks through the rows of both sites. With two remembered logins exactly one row differs
    // from the e-mail in the form, so it does not matter that the loop goes on after finding it.
    CControlUI* other = nullptr;
    for (const wchar_t* site : {L"cn_layout", L"com_layout"}) {
        auto* rows = static_cast<CContainerUI*>(controlOf(lh, site));
        for (int i = 0; rows && i < rows->GetCount(); ++i) {
            CControlUI* row = static_cast<CContainerUI*>(rows->GetItemAt(i))->FindSubControl(L"account");
            if (row && std::wstring(row->GetText()) != filled) other = row;
        }
    }
    ASSERT_NE(other, nullptr);
    // Copied before the click, so the comparisons that follow do not need the row any more.
    const std::wstring chosen = other->GetText();
    click(lh, other);
    EXPECT_EQ(text(L"login_name_edit"), chosen);
    EXPECT_EQ(GetFocus(), panel->GetHWND());
    EXPECT_EQ(focusedName(pm), L"password_edit");
    typeText(L"typed-after-the-choice");
    EXPECT_EQ(text(L"login_name_edit"), chosen);
    EXPECT_EQ(text(L"password_edit"), L"typed-after-the-choice");

    // A blank spot clicked, then Tab, then the password: it goes into the password field,
    // wherever the blank spot was.
    const struct {
        const char* where;
        HWND window;
        POINT at;
    } blanks[] = {
        {"the form, above the e-mail", panel->GetHWND(), POINT{200, 55}},
        {"the window, between the list and the form", hwnd, POINT{304, 200}},
        {"the list of remembered logins, under its rows", lh, POINT{128, 370}},
    };
    for (const auto& blank : blanks) {
        SCOPED_TRACE(blank.where);
        // Makes the password the first empty field again for each blank spot; with the text of the
        // previous round still there, Tab would have no empty field to go to.
        control(L"password_edit")->SetText(L"");
        clickAt(blank.window, blank.at);
        // The keyboard can be lost in two ways: another window takes it, or the panel keeps it
        // without the password being its focused control. The check therefore fails only if both
        // still point at the password.
        EXPECT_FALSE(GetFocus() == panel->GetHWND() && focusedName(pm) == L"password_edit")
            << "the click took the keyboard away from the password";
        key(VK_TAB);
        EXPECT_EQ(GetFocus(), panel->GetHWND());
        EXPECT_EQ(focusedName(pm), L"password_edit");
        typeText(L"secret-typed");
        EXPECT_EQ(text(L"login_name_edit"), chosen) << "the e-mail stays";
        EXPECT_EQ(text(L"password_edit"), L"secret-typed");
    }
    // From the password, Tab goes on to 记住账号 and 登录 before it comes round to the e-mail,
    // and from there to the password.
    EXPECT_EQ(pressTab(pm, 4), (std::vector<std::wstring>{L"remember_account_label", L"login_button",
                                                          L"login_name_edit", L"password_edit"}));
    EXPECT_EQ(text(L"login_name_edit"), chosen);
    const char* home = std::getenv("VELMOR_HOME");
    EXPECT_TRUE(Platform::Headless::renderToPng(hwnd, std::string(home ? home : "/tmp") + "/login-first-field.png"));
}

// A code pasted as authenticators show it ("246 810", with a plain, no-break or thin blank,
// blanks or a line end around it) goes in as its six digits, and that is the code the exchange
// gets: it was cut to "246 81" and sent. Any other paste stays as it was copied, says why and
// sends nothing; a blank typed between the digits is refused at the key.
TEST_F(LoginWindowTest, ACodePastedWithItsBlankIsItsSixDigitsAndNoOtherPasteIsCutOrSent) {
    openLogin();
    fill(L"cn_option", L"twostep@velmor.test", kPassword);
    clickPanel(L"login_button");
    ASSERT_TRUE(pumpUI([this] { return panel->getTwoStepWindow() != nullptr; }));
    GoogleAuthWnd* twoStep = panel->getTwoStepWindow();
    const HWND form = twoStep->GetHWND();
    // Looks the control up afresh at each call, so it reads the present text and not one taken
    // when the lambda was made.
    const auto code = [form] { return std::wstring(controlOf(form, L"totpEdit")->GetText()); };
    click(form, controlOf(form, L"totpEdit"));

    // A null reason marks a paste that is accepted as a code; otherwise it is the text the form
    // must show. The refused " 246 8101" loses its outer blank but keeps the inner one and all
    // seven digits, so the user sees that it is too long rather than a shortened code that looks
    // right.
    const struct {
        const char* what;
        std::wstring copied, kept;
        const wchar_t* reason;
    } pastes[] = {
        {"two groups", L"246 810", L"246810", nullptr},
        {"blanks and a line end around", L" 246810 \r\n", L"246810", nullptr},
        {"a no-break blank", L"246\u00A0810", L"246810", nullptr},
        {"a thin blank, blanks around", L"\t246\u2009810 ", L"246810", nullptr},
        {"seven digits", L"2468101", L"2468101", TwoStepCode::kNotACodeText},
        {"seven digits in groups", L" 246 8101", L"246 8101", TwoStepCode::kNotACodeText},
        {"letters", L"abc123", L"abc123", TwoStepCode::kNotACodeText},
        {"full-width digits", L"\uFF12\uFF14\uFF16\uFF18\uFF11\uFF10", L"\uFF12\uFF14\uFF16\uFF18\uFF11\uFF10",
         TwoStepCode::kNotACodeText},
    };
    // There is no click into the edit between rounds. After a refused click on the button, the
    // next paste lands in the code field only if the form has given the keyboard back to it, so
    // the loop checks that too.
    for (const auto& p : pastes) {
        SCOPED_TRACE(p.what);
        pasteOver(p.copied);
        EXPECT_EQ(code(), p.kept);
        EXPECT_EQ(twoStep->getInfoText(), p.reason ? p.reason : L"");
        // Accepted codes are not submitted inside the loop: the right one would log the account in
        // and close the window before the remaining pastes were tried. That is done once, after
        // the loop.
        if (!p.reason) continue;
        // Refused on Enter and on the button alike: nothing goes out, the text stays.
        key(VK_RETURN);
        click(form, controlOf(form, L"googleLoginBtn"));
        EXPECT_EQ(requestsTo("api/submitTotpCode.do"), 0);
        EXPECT_EQ(code(), p.kept);
        EXPECT_EQ(twoStep->getInfoText(), p.reason);
    }
    // Typed with the blank between its groups, the code goes in without it.
    withCtrl('A');
    // Deletes the selected text, so the typed digits start in an empty field. Of the seven keys
    // that follow the blank is dropped, which leaves six digits.
    key(VK_BACK);
    typeText(L"246 810");
    EXPECT_EQ(code(), L"246810");

    pasteOver(L"246 810");
    key(VK_RETURN);
    ASSERT_TRUE(pumpUI([this] { return windowGone(); })) << "the code logs the account in";
    std::vector<std::string> sent;
    for (const SeenRequest& r : seenRequests())
        if (r.path == "api/submitTotpCode.do") sent.push_back(r.body);
    // One entry and no more: the refused pastes sent nothing and the good code went out once. The
    // body is compared in full, so a blank left in the code would show here.
    EXPECT_EQ(sent, std::vector<std::string>{"isClient=5&totpCode=246810"});
    auto a = account("cn", "twostep@velmor.test");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isLoggedIn());
}

// The second click and Enter arrive while the first login is still held by the exchange, which is
// the moment when a second one could start.
TEST_F(LoginWindowTest, TwoClicksAndEnterStartOneLogin) {
    openLogin();
    fill(L"cn_option", kTrader, kPassword);
    script("api/userLogin.do", R"({"hold":"login"})");
    clickPanel(L"login_button");
    clickPanel(L"login_button");
    key(VK_RETURN);
    pumpUI([] { return requestsTo("api/userLogin.do") == 1; });
    release("login");
    pumpUI([this] { return windowGone(); });
    // Counted after the window has gone, so a second login sent at any time before that would be
    // included. The single configuration request shows that the steps after the login ran once as
    // well.
    EXPECT_EQ(requestsTo("api/userLogin.do"), 1);
    EXPECT_EQ(requestsTo("api/userConfig.do"), 1);
}

TEST_F(LoginWindowTest, RefusalsShowTheirTextAndTheFormBecomesEditable) {
    // Without a path the exchange gives its own answer to the name and password. With one, the
    // script replaces the answer to that single request and the other steps run as usual.
    struct Case {
        const char* what;
        const wchar_t* name;
        const wchar_t* password;
        const char* path;    // a path to script, or null
        const char* script;
        const wchar_t* text;
    };
    // The first three cases fail at the login request itself. The last two fail later, at the
    // configuration and at the user information, when the exchange has already accepted the
    // password; even then the account must not count as logged in.
    const Case cases[] = {
        {"wrong password", kTrader, L"wrong", nullptr, nullptr, L"用户名或密码错误,您还有4次机会"},
        {"frozen", L"frozen@velmor.test", kPassword, nullptr, nullptr, L"账户被冻结"},
        {"lost answer", kTrader, kPassword, "api/userLogin.do", R"({"close":true})", L"网络连接异常，请尝试重新登录"},
        {"configuration refused", kTrader, kPassword, "api/userConfig.do",
         R"({"json":{"result":false,"errorCode":10216}})", L"获取用户配置信息失败"},
        {"user information lost", kTrader, kPassword, "api/userinfo.do", R"({"status":500})", L"请求用户信息失败"},
    };
    // One window serves every case, so each case after the first also proves that the form can be
    // used again after a failure.
    openLogin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSim();
        if (c.path) script(c.path, c.script);
        // Typing adds to the field, and the e-mail of the failed try is still there. The password
        // needs no such step, as the form gives it up when a login starts.
        control(L"login_name_edit")->SetText(L"");
        fill(L"cn_option", c.name, c.password);
        clickPanel(L"login_button");
        waitUntilIdle();
        // Has to come before anything that uses panel: the wait above also ends when the window
        // closes, and the pointer would then be dead.
        ASSERT_FALSE(windowGone());
        EXPECT_EQ(panel->getInfoText(), c.text);
        EXPECT_TRUE(panel->showsFailure());
        // The control that plays the progress animation during a login shows the failure picture
        // afterwards.
        EXPECT_EQ(std::wstring(control(L"info_gif")->GetBkImage()), L"vq_login_x.png");
        EXPECT_TRUE(control(L"login_button")->IsEnabled());
        EXPECT_TRUE(control(L"login_name_edit")->IsEnabled());
        EXPECT_EQ(requestsTo("api/userLogin.do"), 1) << "a failed login is never sent again";
        auto a = account("cn", Util::wideToAnsi(c.name));
        // Both outcomes are right: no account was created for the e-mail, or one exists and is
        // logged out. The second happens when an earlier case or test got further with the same
        // name.
        EXPECT_TRUE(!a || !a->isLoggedIn()) << "a failed step leaves the account logged out";
    }
    // Typing after a failure takes its text away.
    typeInto(L"login_name_edit", L"x");
    EXPECT_EQ(panel->getInfoText(), L"");
}

TEST_F(LoginWindowTest, TheFormSaysWhatIsMissingAndSendsNothing) {
    openLogin();
    // The form is checked from the top: with both fields empty the e-mail is asked for, and only
    // when that is there the password. Each notice also moves the keyboard to the field it is
    // about.
    clickPanel(L"login_button");
    EXPECT_EQ(panel->getInfoText(), L"请输入您的邮箱");
    EXPECT_TRUE(panel->showsNotice());
    EXPECT_TRUE(control(L"login_name_edit")->IsFocused());
    typeInto(L"login_name_edit", kTrader);
    key(VK_RETURN);
    EXPECT_EQ(panel->getInfoText(), L"请输入您的密码");
    EXPECT_TRUE(control(L"password_edit")->IsFocused());
    EXPECT_TRUE(panel->isIdle());

    // The same login on the same site is refused at once; on the other site it goes.
    auto store = std::make_shared<API::CookieStore>();
    // Logs the account in through the manager without asking the exchange, so the count of login
    // requests stays at zero and the check below can show that the form itself refused.
    NData::AccountManager::getInstance()->login("cn", "trader@velmor.test", false, store);
    clickPanel(L"cn_option");
    typeInto(L"password_edit", kPassword);
    clickPanel(L"login_button");
    EXPECT_EQ(panel->getInfoText(), L"该账户已经登录");
    EXPECT_TRUE(panel->isIdle());
    idle();
    EXPECT_EQ(requestsTo("api/userLogin.do"), 0);
    EXPECT_EQ(std::wstring(control(L"password_edit")->GetText()), kPassword) << "a refused form keeps what was typed";
    // Name and password are still in the form, so choosing the other site is enough. The account
    // key includes the site, so the login made on cn does not stand in the way of one on com.
    clickPanel(L"com_option");
    clickPanel(L"login_button");
    pumpUI([this] { return windowGone(); });
    EXPECT_EQ(requestsTo("api/userLogin.do"), 1);
}

TEST_F(LoginWindowTest, TheTwoStepFormTakesTheCodeAndCountsItsTries) {
    openLogin();
    fill(L"cn_option", L"twostep@velmor.test", kPassword);
    clickPanel(L"login_button");
    pumpUI([this] { return panel->getTwoStepWindow() != nullptr; });
    GoogleAuthWnd* twoStep = panel->getTwoStepWindow();
    const HWND form = twoStep->GetHWND();
    EXPECT_EQ(panel->getInfoText(), L"需要二次验证");
    EXPECT_TRUE(panel->showsNotice());
    RECT rc;
    GetWindowRect(form, &rc);
    EXPECT_EQ(rc.right - rc.left, UILoginPanel::kTwoStepWidth);
    EXPECT_EQ(rc.bottom - rc.top, UILoginPanel::kTwoStepHeight);

    // No click comes first: the two-step form has the keyboard as soon as it opens. An empty code
    // is refused in the form, without a request.
    key(VK_RETURN);
    EXPECT_EQ(twoStep->getInfoText(), L"请输入您的Goolge验证码");
    EXPECT_EQ(requestsTo("api/submitTotpCode.do"), 0);

    // The exchange counts down from five tries: the first wrong code leaves four, the second
    // three. The third try below is the right code and still goes through.
    const wchar_t* wrong[] = {L"验证码输错,还有4次机会", L"验证码输错,还有3次机会"};
    for (const wchar_t* text : wrong) {
        click(form, controlOf(form, L"totpEdit"));
        typeText(L"111111");
        // Asked for again in each round, so that every code is held long enough to see the
        // disabled button.
        script("api/submitTotpCode.do", R"({"hold":"code"})");
        // The number already sent is 0 in the first round and 1 in the second, so the wait is for
        // one more than before. Waiting for a fixed count of one would end at once in the second
        // round, before its request was out.
        const int sent = requestsTo("api/submitTotpCode.do");
        click(form, controlOf(form, L"googleLoginBtn"));
        EXPECT_FALSE(controlOf(form, L"googleLoginBtn")->IsEnabled()) << "one code at a time";
        pumpUI([sent] { return requestsTo("api/submitTotpCode.do") > sent; });
        release("code");
        pumpUI([twoStep] { return !twoStep->isSubmitting(); });
        EXPECT_EQ(twoStep->getInfoText(), text);
        EXPECT_TRUE(twoStep->showsFailure());
        EXPECT_TRUE(controlOf(form, L"googleLoginBtn")->IsEnabled());
    }
    // The login is still under way while the code is asked for, so the panel does not count as
    // idle and its form stays blocked.
    EXPECT_FALSE(panel->isIdle()) << "the form waits under the two-step form";
    const char* home = std::getenv("VELMOR_HOME");
    EXPECT_TRUE(Platform::Headless::renderToPng(hwnd, std::string(home ? home : "/tmp") + "/login-two-step.png"));

    click(form, controlOf(form, L"totpEdit"));
    typeText(L"246810");
    key(VK_RETURN);
    pumpUI([this] { return windowGone(); });
    auto a = account("cn", "twostep@velmor.test");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isLoggedIn());
    EXPECT_EQ(NData::AccountList::getInstance()->getCurrent(), a);
    // Three codes were sent, but the configuration is asked for once: the wrong codes did not
    // carry the login on.
    EXPECT_EQ(requestsTo("api/userConfig.do"), 1);
}

TEST_F(LoginWindowTest, ALockedCodeAndEscOnTheTwoStepForm) {
    openLogin();
    fill(L"cn_option", L"twostep@velmor.test", kPassword);
    clickPanel(L"login_button");
    pumpUI([this] { return panel->getTwoStepWindow() != nullptr; });
    GoogleAuthWnd* twoStep = panel->getTwoStepWindow();
    const HWND form = twoStep->GetHWND();
    // Four wrong codes use up the tries that are counted down, and the fifth brings the text about
    // the lock. Each answer is awaited before the next code, because the form takes one at a time.
    for (int i = 0; i < 5; ++i) {
        click(form, controlOf(form, L"totpEdit"));
        typeText(L"111111");
        key(VK_RETURN);
        pumpUI([twoStep] { return !twoStep->isSubmitting(); });
    }
    EXPECT_EQ(twoStep->getInfoText(), L"验证登录错误多次,请2小时后再试");

    key(VK_ESCAPE);
    idle();
    EXPECT_FALSE(IsWindow(form));
    EXPECT_FALSE(windowGone()) << "Esc in the two-step form leaves the login window";
    // Closing the two-step form ends the login that was waiting for the code, so the panel is idle
    // again and can start another one.
    EXPECT_TRUE(panel->isIdle());
    EXPECT_EQ(panel->getInfoText(), L"登录取消");
    EXPECT_TRUE(control(L"login_button")->IsEnabled());
}

// While a login is held, Esc and the close button must both leave the window open. Afterwards each
// of them gets a fresh idle window of its own, since either one closes it.
TEST_F(LoginWindowTest, EscAndTheCloseButtonCloseOnlyAnIdleWindow) {
    openLogin();
    fill(L"cn_option", kTrader, kPassword);
    script("api/userLogin.do", R"({"hold":"slow"})");
    clickPanel(L"login_button");
    key(VK_ESCAPE);
    click(hwnd, controlOf(hwnd, L"close_button"));
    idle();
    EXPECT_FALSE(windowGone()) << "a running login keeps the window";
    // Released once the exchange holds it: released before, on a loaded machine, it would be
    // held for good.
    pumpUI([] { return requestsTo("api/userLogin.do") == 1; });
    release("slow");
    pumpUI([this] { return windowGone(); });

    openLogin();
    key(VK_ESCAPE);
    idle();
    EXPECT_TRUE(windowGone());
    openLogin();
    click(hwnd, controlOf(hwnd, L"close_button"));
    idle();
    EXPECT_TRUE(windowGone());
}

// Fifteen remembered logins, 3 for cn and 12 for com, are more than the list has room for, so the
// sharing of the height shows in a real window as well as in ColumnsShareTheirRoom.
TEST_F(LoginWindowTest, RememberedLoginsSitBesideTheFormAndFillIt) {
    std::vector<std::pair<std::string, std::string>> logins;
    for (int i = 0; i < 3; ++i) logins.push_back({"cn", "cn" + std::to_string(i) + "@velmor.test"});
    for (int i = 0; i < 12; ++i) logins.push_back({"com", "com" + std::to_string(i) + "@velmor.test"});
    remember(logins);
    openLogin();
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.right - rc.left, CLoginWnd::kWidthWithList);
    UILoginAccountList* list = login->getAccountList();
    ASSERT_TRUE(list && IsWindowVisible(list->GetHWND()));
    EXPECT_EQ(list->rowCount("cn"), 3);
    EXPECT_EQ(list->rowCount("com"), 12);
    const HWND lh = list->GetHWND();
    // Three rows at 28 make 84 for cn; com gets what is left of 280, which is 196 or seven rows'
    // height for its twelve.
    EXPECT_EQ(controlOf(lh, L"cn_layout")->GetFixedHeight(), 84);
    EXPECT_EQ(controlOf(lh, L"com_layout")->GetFixedHeight(), 196);
    // The picture of the window with both columns (login-remembered.png in the suite's home).
    const char* home = std::getenv("VELMOR_HOME");
    EXPECT_TRUE(Platform::Headless::renderToPng(hwnd, std::string(home ? home : "/tmp") + "/login-remembered.png"));

    // Choosing a row fills the form with its site and name.
    CContainerUI* com = static_cast<CContainerUI*>(controlOf(lh, L"com_layout"));
    // Rows are containers; the e-mail is in the control named "account" inside them, and the one
    // named "delete" takes the row away.
    CControlUI* row = static_cast<CContainerUI*>(com->GetItemAt(0))->FindSubControl(L"account");
    const std::wstring chosen = row->GetText();
    click(lh, row);
    EXPECT_EQ(std::wstring(control(L"login_name_edit")->GetText()), chosen);
    EXPECT_EQ(panel->siteCode(), "com");
    EXPECT_TRUE(static_cast<COptionUI*>(control(L"remember_account_option"))->IsSelected());
    EXPECT_FALSE(control(L"login_name_label")->IsVisible());

    // Deleting every "cn" row takes the site's caption away.
    CContainerUI* cn = static_cast<CContainerUI*>(controlOf(lh, L"cn_layout"));
    while (cn->GetCount() > 0) click(lh, static_cast<CContainerUI*>(cn->GetItemAt(0))->FindSubControl(L"delete"));
    EXPECT_FALSE(controlOf(lh, L"cn_account_label")->IsVisible());
    EXPECT_TRUE(controlOf(lh, L"com_account_label")->IsVisible());
    // Three of the fifteen are gone, so the deletions reached the stored logins and not just the
    // rows on screen, and the com logins were left alone.
    EXPECT_EQ(NData::RawAccountList::getInstance()->size(), 12);
}

// Checks the calculation by itself, without a window, for the cases a picture would not show
// clearly.
TEST(LoginAccountListSizes, ColumnsShareTheirRoom) {
    struct Case {
        int a, b, cn, com;
    };
    // Each case gives the rows of cn and com, then the heights expected. The room is 280, ten rows
    // of 28. When all rows fit, cn gets one pixel more: 3 and 7 give 85 and 196, and an empty list
    // gives 1 and 0. Beyond ten rows the shorter column keeps its full height and the other takes
    // the rest, as with 12 and 2: 224 and 56. If both want more than half, as with 6 and 6, each
    // gets 140.
    const Case cases[] = {{0, 0, 1, 0},  {3, 7, 85, 196},    {3, 12, 84, 196}, {12, 2, 224, 56},
                          {6, 6, 140, 140}, {11, 0, 280, 0}, {0, 11, 0, 280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "+" + std::to_string(c.b));
        EXPECT_EQ(UILoginAccountList::columnHeights(c.a, c.b), std::make_pair(c.cn, c.com));
    }
}

TEST_F(LoginWindowTest, TheSitePagesOpenThroughTheShellOverHttps) {
    openLogin();
    clickPanel(L"com_option");
    clickPanel(L"register_button");
    clickPanel(L"forget_password_button");
    const auto& log = Testing::shellLog();
    // Exactly one entry for each click, and the test must stop here if one is missing, because the
    // entries are read by index below.
    ASSERT_EQ(log.size(), 2u);
    // Built at run time because the port is the one the exchange is listening on in this run.
    const std::string host = "https://localhost:" + std::to_string(SimEnvironment::sim().port());
    EXPECT_EQ(log[0].opened, host + "/user/register.do");
    EXPECT_EQ(log[1].opened, host + "/user/reset.do");
    EXPECT_EQ(log[0].show, SW_SHOWMAXIMIZED);
}

TEST_F(LoginWindowTest, TheLoggedInListSwitchesAndLogsOut) {
    auto* manager = NData::AccountManager::getInstance();
    // login() returns the key under which the account is found again. No exchange is involved; the
    // cookie store is an empty one made for the test.
    const std::string a = manager->login("cn", "a@velmor.test", false, std::make_shared<API::CookieStore>());
    const std::string b = manager->login("com", "b@velmor.test", false, std::make_shared<API::CookieStore>());
    NData::AccountList* accounts = NData::AccountList::getInstance();
    manager->setCurrentAccount(accounts->find(a));

    UILoginedAccountList* list = UILoginedAccountList::popupAt(nullptr, 100, 120);
    ASSERT_NE(list, nullptr);
    idle();
    HWND lh = list->GetHWND();
    RECT rc;
    GetWindowRect(lh, &rc);
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.right - rc.left, 240);
    // Two rows of 24 and 30 for the rest make 78, so the height follows the number of accounts.
    EXPECT_EQ(rc.bottom - rc.top, 24 * 2 + 30);
    // Two logins give two rows. This relies on SetUp() having logged out the accounts of earlier
    // tests.
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(std::wstring(controlOf(lh, L"current")->GetText()), accounts->find(a)->displayName);

    // The second row's account becomes current; the list goes with the click.
    CContainerUI* items = static_cast<CContainerUI*>(controlOf(lh, L"items"));
    // Rows stand in the order of the logins, so index 1 is the com account, which is not the
    // current one yet.
    click(lh, static_cast<CContainerUI*>(items->GetItemAt(1))->FindSubControl(L"account"));
    EXPECT_EQ(accounts->getCurrent()->getName(), b);
    EXPECT_FALSE(IsWindow(lh));

    // Logging the current account out from the list closes an open login window.
    openLogin();
    // The first list closed with the choice, so a new one is needed, and its handle and rows are
    // fetched again. The com account, now the current one, is still at index 1.
    list = UILoginedAccountList::popupAt(nullptr, 0, 0);
    idle();
    lh = list->GetHWND();
    items = static_cast<CContainerUI*>(controlOf(lh, L"items"));
    click(lh, static_cast<CContainerUI*>(items->GetItemAt(1))->FindSubControl(L"delete"));
    EXPECT_FALSE(accounts->find(b)->isLoggedIn());
    // With the current account logged out, the one that is still logged in takes its place.
    EXPECT_EQ(accounts->getCurrent()->getName(), a);
    idle();
    EXPECT_TRUE(windowGone());
}

// Tries three ways of leaving the list without picking a row, and after each checks that the list
// has closed, the current account is the same and the other one is still logged in.
TEST_F(LoginWindowTest, TheLoggedInListIsATopmostDropListThatClosesWithoutAChoice) {
    auto* manager = NData::AccountManager::getInstance();
    const std::string a = manager->login("cn", "a@velmor.test", false, std::make_shared<API::CookieStore>());
    const std::string b = manager->login("com", "b@velmor.test", false, std::make_shared<API::CookieStore>());
    NData::AccountList* accounts = NData::AccountList::getInstance();
    manager->setCurrentAccount(accounts->find(a));
    // Another window of the program: a topmost one, as the order windows are.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"VelmorTestOrderWnd";
    RegisterClassExW(&wc);
    // Topmost itself and made before the list, so the list comes out in front only if it is
    // topmost too. Its 400 by 400 area also gives the third way something to click on.
    HWND order = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(order, nullptr);
    idle();

    const std::vector<std::pair<const char*, std::function<void(HWND)>>> ways{
        {"Esc", [](HWND) { key(VK_ESCAPE); }},
        {"a click on its head, the current account", [](HWND lh) { click(lh, controlOf(lh, L"current")); }},
        {"a click on another window", [&](HWND) {
             // Inside the other window, which reaches to 400 both ways, and clear of the list,
             // which starts at 100, 120 and is 240 wide and 78 high, so it ends at 340, 198.
             In::mouseButton(In::Left, true, POINT{390, 390});
             In::mouseButton(In::Left, false, POINT{390, 390});
             idle();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        UILoginedAccountList* list = UILoginedAccountList::popupAt(nullptr, 100, 120);
        ASSERT_NE(list, nullptr);
        idle();
        // Taken before the list is closed: afterwards the handle can still be asked about, while
        // the list pointer must not be used.
        const HWND lh = list->GetHWND();
        EXPECT_TRUE(GetWindowLongW(lh, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(Platform::topLevelWindows().front(), lh) << "above the topmost order window";
        way.second(lh);
        EXPECT_FALSE(IsWindow(lh)) << "the list stays open";
        EXPECT_EQ(accounts->getCurrent()->getName(), a) << "no other account chosen";
        EXPECT_TRUE(accounts->find(b)->isLoggedIn()) << "nobody logged out";
    }
    DestroyWindow(order);
}

// Two sessions run out one after the other. The test opens no login window itself: the first
// expiry has to bring it up, and the second has to find it open and leave it in place.
TEST_F(LoginWindowTest, AnExpiredSessionOpensOneLoginWindow) {
    ShellWindowHooks hooks;
    auto* manager = NData::AccountManager::getInstance();
    const std::string a = manager->login("cn", "a@velmor.test", false, std::make_shared<API::CookieStore>());
    const std::string b = manager->login("cn", "b@velmor.test", false, std::make_shared<API::CookieStore>());
    manager->handleSessionExpired(a);
    EXPECT_FALSE(NData::AccountList::getInstance()->find(a)->isLoggedIn());
    ASSERT_TRUE(CLoginWnd::isOpen());
    // Kept for comparison: the same pointer after the second expiry means that the window was
    // neither replaced nor joined by another as the current one.
    CLoginWnd* first = CLoginWnd::current();
    manager->handleSessionExpired(b);
    EXPECT_EQ(CLoginWnd::current(), first) << "no second login window";
}
