// The login window on a real X display (a private Xvfb of 1280x800 when none is given), with no
// window manager and under openbox: the keyboard starts in the form's first empty field and
// goes to the password when a remembered login is chosen, with the keys typed through XTEST
// and the pointer left where it rests (keys went nowhere until a click); a click on a blank
// spot, Tab and then the password never put the password into the e-mail field in clear; nor
// does a Tab from a remembered login's password, which goes on to 记住账号 and 登录. A key
// pressed before Tab comes up reaches the password. After Alt+Tab to another program and back,
// and after a Ctrl or Shift released over another program, keys are typed and Tab moves again.
// Space held on 记住账号 acts once. The pictures stay in the test's home
// (login-focus-<plain|openbox>-<step>.png).
#include <cairo.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/login/CLoginWnd.h"
#include "app/login/UILoginAccountList.h"
#include "app/login/UILoginPanel.h"
#include "core/ArrayList.h"
#include "core/Handler.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/RawAccountManager.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/UITestSupport.h"
#include "platform/gdiplus/PngCodec.h"
#include "store/RawAccountList.h"
#include "tasks/CreateDataPathTask.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/UnderWindowManager.h"
#include "tests/support/X11Fixture.h"

// Last: its macros (None, Status, ...) clash with names of the headers above.
#include <X11/Xlib.h>

using namespace Velmor;
using namespace Velmor::Platform;

namespace {

const char kEmail[] = "trader@velmor.test";
const char kPassword[] = "velmor-demo";

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// One field of a form body ("a=1&b=%40"), decoded.
std::string formField(const std::string& body, const std::string& name) {
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        if (pair.compare(0, name.size() + 1, name + "=") == 0) {
            std::string out;
            for (size_t i = name.size() + 1; i < pair.size(); ++i) {
                if (pair[i] == '%' && i + 2 < pair.size()) {
                    out.push_back(static_cast<char>(std::stoi(pair.substr(i + 1, 2), nullptr, 16)));
                    i += 2;
                } else {
                    out.push_back(pair[i] == '+' ? ' ' : pair[i]);
                }
            }
            return out;
        }
        start = end + 1;
    }
    return "<none>";
}

class LoginFocusX11 : public Testing::X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        TASK::CreateDataPathTask::createDataPath();
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        auto* manager = NData::AccountManager::getInstance();
        auto* accounts = NData::AccountList::getInstance();
        for (int i = 0; i < accounts->size(); ++i) manager->logout(accounts->get(i)->getName());
        manager->clearCurrentAccount();
        NData::RawAccountList::getInstance()->clear();
        // The pointer rests in a corner, away from where the window opens: the keyboard must
        // not need it.
        xdotool({"mousemove", "3", "3"});
    }
    void TearDown() override {
        Dui::setNotifyLogging(false);
        if (login && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
        login = nullptr;
        X11Test::TearDown();
    }

    static void remember(const std::vector<std::pair<std::string, std::string>>& logins) {
        auto rows = std::make_shared<Util::ArrayList<std::shared_ptr<NData::RawAccount>>>();
        int t = 1000;
        for (const auto& l : logins) {
            auto row = std::make_shared<NData::RawAccount>();
            row->name = NData::makeAccountKey(l.first, l.second);
            row->exchange_name = l.first;
            row->login_name = l.second;
            row->last_login_time = t--;
            rows->add(row);
        }
        ASSERT_TRUE(NData::RawAccountManager::getInstance()->loadAccounts(rows));
        NData::AccountManager::getInstance()->loadRememberedAccounts();
    }

    // Opens the login window and waits until it is on the screen with the keyboard.
    void openLogin() {
        login = CLoginWnd::open(nullptr);
        ASSERT_NE(login, nullptr);
        hwnd = login->GetHWND();
        panel = login->getPanel();
        const unsigned long xid = x11WindowOf(hwnd);
        ASSERT_TRUE(pumpUntil([&] {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(inspect_, &focus, &revert);
            return viewable(xid) && focus == xid;
        })) << "the login window has the keyboard";
    }
    std::wstring field(const wchar_t* name) const {
        CControlUI* c = Dui::findControl(panel->GetHWND(), name);
        return c ? std::wstring(c->GetText()) : L"<none>";
    }
    // Keys through XTEST, as a keyboard types them; the pointer stays where it is.
    bool typeKeys(const std::string& text) { return xdotool({"type", "--delay", "15", text}); }
    bool pressKey(const std::string& key) { return xdotool({"key", key}); }
    // Runs the loop until the field shows the text (typed keys come in a little later).
    ::testing::AssertionResult shows(const wchar_t* name, const std::wstring& text) {
        if (pumpUntil([&] { return field(name) == text; }, 3000)) return ::testing::AssertionSuccess();
        const std::wstring held = field(name);
        return ::testing::AssertionFailure() << "the field holds \"" << std::string(held.begin(), held.end()) << "\"";
    }
    // Lets the keys still on their way arrive.
    void settle() { pumpUntil([] { return false; }, 300); }
    // A click at a point of a window's client area (the pointer goes there for it).
    void clickAt(HWND window, POINT at) {
        ::ClientToScreen(window, &at);
        xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
        settle();
    }
    void clickOn(HWND window, CControlUI* control) {
        ASSERT_NE(control, nullptr);
        const RECT& rc = control->GetPos();
        clickAt(window, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    }
    void picture(const std::string& flavour, const std::string& step) {
        RECT rc;
        ::GetWindowRect(hwnd, &rc);
        cairo_surface_t* shot = screenshot(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        EXPECT_TRUE(PngCodec::save(shot, home_ + "/login-focus-" + flavour + "-" + step + ".png"));
        cairo_surface_destroy(shot);
    }

    // An empty form: the e-mail typed at once goes into its field, Tab, then the password
    // into its own.
    void anEmptyFormTakesTheEmailFirst(const std::string& flavour) {
        openLogin();
        ASSERT_TRUE(typeKeys(kEmail));
        EXPECT_TRUE(shows(L"login_name_edit", wide(kEmail)));
        ASSERT_TRUE(pressKey("Tab"));
        ASSERT_TRUE(typeKeys(kPassword));
        EXPECT_TRUE(shows(L"password_edit", wide(kPassword)));
        EXPECT_EQ(field(L"login_name_edit"), wide(kEmail));
        picture(flavour, "empty-form");
    }

    // A remembered login fills the e-mail in: the password typed at once goes into its field.
    // Another remembered login chosen in the list: the password again. A click on a blank spot,
    // Tab and the password: into the password field, the e-mail kept.
    void aRememberedLoginTakesThePassword(const std::string& flavour) {
        remember({{"com", kEmail}, {"cn", "alice@velmor.test"}});
        openLogin();
        const std::wstring filled = field(L"login_name_edit");
        ASSERT_FALSE(filled.empty());
        ASSERT_TRUE(typeKeys(kPassword));
        EXPECT_TRUE(shows(L"password_edit", wide(kPassword)));
        EXPECT_EQ(field(L"login_name_edit"), filled);
        picture(flavour, "remembered");

        // The other remembered login, chosen with the pointer; the keys then need it no more.
        const HWND list = login->getAccountList()->GetHWND();
        CControlUI* other = nullptr;
        for (const wchar_t* site : {L"cn_layout", L"com_layout"}) {
            auto* rows = static_cast<CContainerUI*>(Dui::findControl(list, site));
            for (int i = 0; rows && i < rows->GetCount(); ++i) {
                CControlUI* row = static_cast<CContainerUI*>(rows->GetItemAt(i))->FindSubControl(L"account");
                if (row && std::wstring(row->GetText()) != filled) other = row;
            }
        }
        ASSERT_NE(other, nullptr);
        const std::wstring chosen = other->GetText();
        clickOn(list, other);
        EXPECT_TRUE(shows(L"login_name_edit", chosen));
        xdotool({"mousemove", "3", "3"});
        ASSERT_TRUE(typeKeys("chosen-secret"));
        EXPECT_TRUE(shows(L"password_edit", L"chosen-secret"));
        EXPECT_EQ(field(L"login_name_edit"), chosen);

        // A blank spot of the form above the e-mail, of the window and of the list.
        const struct {
            const char* where;
            HWND window;
            POINT at;
        } blanks[] = {
            {"form", panel->GetHWND(), POINT{200, 55}},
            {"window", hwnd, POINT{304, 200}},
            {"list", list, POINT{128, 370}},
        };
        for (const auto& blank : blanks) {
            SCOPED_TRACE(blank.where);
            Dui::findControl(panel->GetHWND(), L"password_edit")->SetText(L"");
            clickAt(blank.window, blank.at);
            // Tab and the password at once, as a quick typist or a password manager sends
            // them: the program reads them from the display in one batch, before the Tab has
            // moved the keyboard, and the keys after it still belong to the password.
            ASSERT_TRUE(xdotool({"key", "Tab", "type", "--delay", "15", kPassword}));
            EXPECT_TRUE(shows(L"password_edit", wide(kPassword)));
            CControlUI* focused = panel->GetPaintManager()->GetFocus();
            EXPECT_TRUE(::GetFocus() == panel->GetHWND() && focused && focused->GetName() == L"password_edit")
                << "Tab took the keyboard to the password";
            settle();
            EXPECT_EQ(field(L"login_name_edit"), chosen) << "the password went into the e-mail field";
            picture(flavour, std::string("blank-") + blank.where);
        }
    }

    // An empty form typed by a quick typist: the next key goes down before Tab comes up
    // ("ab", Tab with "c" overlapping it, "de": the password was "de"). Tab held down while
    // the server repeats it moves once.
    void aKeyPressedBeforeTabIsReleasedGoesToThePassword(const std::string& flavour) {
        openLogin();
        ASSERT_TRUE(xdotool({"key", "a", "key", "b"}));
        ASSERT_TRUE(shows(L"login_name_edit", L"ab"));
        ASSERT_TRUE(xdotool({"keydown", "Tab", "keydown", "c", "keyup", "Tab", "keyup", "c", "key", "d", "key", "e"}));
        EXPECT_TRUE(shows(L"password_edit", L"cde"));
        EXPECT_EQ(field(L"login_name_edit"), L"ab");
        picture(flavour, "overlapped-tab");

        ASSERT_TRUE(xdotool({"key", "shift+Tab"}));
        ASSERT_TRUE(pumpUntil([&] { return focusedName() == L"login_name_edit"; }));
        ASSERT_TRUE(holdKey("Tab", 300));
        ASSERT_TRUE(xdotool({"key", "f"}));
        EXPECT_TRUE(shows(L"password_edit", L"f")) << "one move, to the password, its text selected";
        EXPECT_EQ(focusedName(), L"password_edit");
        EXPECT_EQ(field(L"login_name_edit"), L"ab");
    }
    // A remembered login opens with the keyboard in the password. One Tab from there goes on
    // to 记住账号 (framed, Space ticks it), then 登录, as a dialog's order does; the password
    // typed after that Tab never replaces the filled e-mail (it did, shown in clear, and went
    // out as the login name). Shift+Tab from the password reaches the e-mail with the caret at
    // its end, nothing selected. Space on 登录 logs in with the e-mail and password typed.
    void aTabFromThePasswordNeverPutsItIntoTheEmail(const std::string& flavour) {
        Testing::resetSim();
        remember({{"com", kEmail}});
        openLogin();
        ASSERT_EQ(field(L"login_name_edit"), wide(kEmail));
        ASSERT_EQ(focusedName(), L"password_edit");
        ASSERT_TRUE(pressKey("Tab"));
        ASSERT_TRUE(typeKeys(kPassword));
        settle();
        EXPECT_EQ(field(L"login_name_edit"), wide(kEmail)) << "the password replaced the e-mail";
        EXPECT_EQ(field(L"password_edit"), L"");
        ASSERT_EQ(focusedName(), L"remember_account_label");
        // The frame shows which button has the keyboard.
        CControlUI* remember = Dui::findControl(panel->GetHWND(), L"remember_account_label");
        RECT framed = remember->GetPos();
        POINT corner{framed.left, framed.top};
        ::ClientToScreen(panel->GetHWND(), &corner);
        EXPECT_TRUE(waitForPixel(corner.x, corner.y, 0xFF1F3A5F)) << "the focused button is framed";
        picture(flavour, "tab-from-password");
        auto* option = dynamic_cast<COptionUI*>(Dui::findControl(panel->GetHWND(), L"remember_account_option"));
        ASSERT_NE(option, nullptr);
        const bool ticked = option->IsSelected();
        ASSERT_TRUE(pressKey("space"));
        EXPECT_TRUE(pumpUntil([&] { return option->IsSelected() != ticked; })) << "Space ticks 记住账号";
        ASSERT_TRUE(pressKey("space"));
        EXPECT_TRUE(pumpUntil([&] { return option->IsSelected() == ticked; }));

        ASSERT_TRUE(pressKey("shift+Tab"));
        ASSERT_TRUE(pumpUntil([&] { return focusedName() == L"password_edit"; }));
        ASSERT_TRUE(typeKeys(kPassword));
        ASSERT_TRUE(shows(L"password_edit", wide(kPassword)));
        ASSERT_TRUE(pressKey("shift+Tab"));
        ASSERT_TRUE(pumpUntil([&] { return focusedName() == L"login_name_edit"; }));
        long start = -1, end = -1;
        dynamic_cast<CEditUI*>(Dui::findControl(panel->GetHWND(), L"login_name_edit"))->GetSel(start, end);
        EXPECT_EQ(start, static_cast<long>(std::string(kEmail).size())) << "the caret at the end of the e-mail";
        EXPECT_EQ(end, start) << "nothing of the e-mail selected";

        // Tab to the password (its text selected, so the same password typed again replaces
        // it), on over 记住账号 to 登录, and Space.
        ASSERT_TRUE(pressKey("Tab"));
        ASSERT_TRUE(pumpUntil([&] { return focusedName() == L"password_edit"; }));
        ASSERT_TRUE(typeKeys(kPassword));
        ASSERT_TRUE(shows(L"password_edit", wide(kPassword)));
        ASSERT_TRUE(xdotool({"key", "Tab", "key", "Tab"}));
        ASSERT_TRUE(pumpUntil([&] { return focusedName() == L"login_button"; }));
        picture(flavour, "login-button-focused");
        ASSERT_TRUE(pressKey("space"));
        std::string body;
        ASSERT_TRUE(pumpUntil(
            [&] {
                for (const auto& r : Testing::receivedRequests())
                    if (r.path == "api/userLogin.do") body = r.body;
                return !body.empty();
            },
            10000))
            << "Space on 登录 logs in";
        EXPECT_EQ(formField(body, "loginName"), kEmail) << body;
        EXPECT_EQ(formField(body, "password"), kPassword) << body;
    }
    // Alt+Tab to another program and back (its window manager's own; without one, that
    // program grabs the keyboard for Tab and Alt's release as a manager does), Alt held a
    // moment before Tab: the field that had the keyboard has it again, from the e-mail and
    // from the password, and typing and Tab go on from there. Alt's own press took the
    // keyboard off the field: what was typed after went nowhere and Tab started from the
    // form's first field. Then a Ctrl, and a Shift, released over a click on the other program:
    // back in the form, typing types and Tab goes forward.
    void keysAreTypedAfterAltTabAwayAndBack(const std::string& flavour, bool windowManager) {
        otherProgramWindow();
        openLogin();
        ASSERT_TRUE(typeKeys("ab"));
        ASSERT_TRUE(shows(L"login_name_edit", L"ab"));
        const struct {
            const char* step;
            const char* key;  // pressed after the return, before the letters
            const char* letters;
            const wchar_t* email;
            const wchar_t* password;
        } steps[] = {
            {"e-mail, typed on", nullptr, "cd", L"abcd", L""},
            {"e-mail, Tab", "Tab", "gh", L"abcd", L"gh"},
            {"password, typed on", nullptr, "ij", L"abcd", L"ghij"},
            {"password, Shift+Tab", "shift+Tab", "e", L"abcde", L"ghij"},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.step);
            const std::wstring had = focusedName();
            ASSERT_TRUE(altTabAwayAndBack(x11WindowOf(hwnd), windowManager));
            EXPECT_TRUE(pumpUntil([&] { return focusedName() == had; })) << "the caret is back in the field";
            if (s.key) ASSERT_TRUE(pressKey(s.key));
            ASSERT_TRUE(typeKeys(s.letters));
            EXPECT_TRUE(shows(L"login_name_edit", s.email));
            EXPECT_TRUE(shows(L"password_edit", s.password));
        }
        picture(flavour, "after-alt-tab");

        const struct {
            const char* key;
            const wchar_t* typed;
        } held[] = {{"Control_L", L"abcdek"}, {"Shift_L", L"abcdekl"}};
        for (const auto& h : held) {
            SCOPED_TRACE(h.key);
            ASSERT_TRUE(xdotool({"keydown", h.key}));
            ASSERT_TRUE(clickOtherProgram());
            ASSERT_TRUE(xdotool({"keyup", h.key}));
            // Each click at a point of its own: two at one point make a double click, which
            // selects the text (the loop's clock stands still here).
            const RECT& at = Dui::findControl(panel->GetHWND(), L"login_name_edit")->GetPos();
            const int i = static_cast<int>(&h - held);
            clickAt(panel->GetHWND(), POINT{at.right - 20 - 10 * i, (at.top + at.bottom) / 2});
            ASSERT_TRUE(typeKeys(std::string(1, static_cast<char>('k' + i))));
            EXPECT_TRUE(shows(L"login_name_edit", h.typed));
            ASSERT_TRUE(pressKey("Tab"));
            EXPECT_TRUE(pumpUntil([&] { return focusedName() == L"password_edit"; })) << "Tab goes forward";
        }
        EXPECT_EQ(field(L"password_edit"), L"ghij");
    }
    // The login window over the main window, which it keeps disabled while it is open: the
    // keyboard given to the main window from outside (a manager's Alt+Tab can pick it, as a
    // taskbar or a pager can) goes on to the login window, to the field that had it, and what
    // is typed lands there. The main window kept the keyboard, where letters went nowhere.
    void theKeyboardGivenToTheMainWindowGoesToTheLogin(const std::string& flavour, bool windowManager) {
        otherProgramWindow();
        HWND main = make(WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, 0xFF303840);
        const unsigned long mainX = x11WindowOf(main);
        ASSERT_TRUE(pumpUntil([&] { return viewable(mainX); }));
        login = CLoginWnd::openModal(main);
        ASSERT_NE(login, nullptr);
        hwnd = login->GetHWND();
        panel = login->getPanel();
        bool ran = false;
        // The steps run inside the login window's modal loop, which the next turn starts.
        OS::Handler steps;
        steps.post([&] {
            ran = true;
            // The modal loop ends with the steps, also those a failed assertion cuts short.
            struct CloseAtEnd {
                CLoginWnd* window;
                ~CloseAtEnd() { window->Close(IDCANCEL); }
            } closeAtEnd{login};
            const unsigned long loginX = x11WindowOf(hwnd);
            ASSERT_TRUE(pumpUntil([&] { return viewable(loginX) && keyboardFocus() == loginX; }));
            ASSERT_FALSE(IsWindowEnabled(main));
            ASSERT_TRUE(typeKeys("ab"));
            ASSERT_TRUE(shows(L"login_name_edit", L"ab"));
            ASSERT_TRUE(clickOtherProgram());
            giveKeyboardTo(mainX, windowManager);
            EXPECT_TRUE(pumpUntil([&] { return keyboardFocus() == loginX; })) << "the main window kept the keyboard";
            EXPECT_TRUE(pumpUntil([&] { return focusedName() == L"login_name_edit"; }));
            ASSERT_TRUE(typeKeys("cd"));
            EXPECT_TRUE(shows(L"login_name_edit", L"abcd"));
            ASSERT_TRUE(pressKey("Tab"));
            ASSERT_TRUE(typeKeys("ef"));
            EXPECT_TRUE(shows(L"password_edit", L"ef"));
            picture(flavour, "given-to-the-main-window");
        });
        ASSERT_TRUE(pumpUntil([&] { return ran && !::IsWindow(hwnd); }, 30000));
        login = nullptr;
    }
    // Space held on 记住账号 while the server repeats it clicks it once, as one press does, and
    // held again once more: it flipped on every repeat, and how it ended went by their count.
    void spaceHeldOnRememberActsOnce(const std::string& flavour) {
        remember({{"com", kEmail}});
        openLogin();
        ASSERT_EQ(focusedName(), L"password_edit");
        ASSERT_TRUE(pressKey("Tab"));
        ASSERT_TRUE(pumpUntil([&] { return focusedName() == L"remember_account_label"; }));
        auto* option = dynamic_cast<COptionUI*>(Dui::findControl(panel->GetHWND(), L"remember_account_option"));
        ASSERT_NE(option, nullptr);
        const bool ticked = option->IsSelected();
        Dui::clearNotifyLog();
        Dui::setNotifyLogging(true);
        ASSERT_TRUE(holdKey("space", 1000));
        settle();
        EXPECT_EQ(Dui::notifySummary({L"click"}).size(), 1u) << "held 1 s: one click";
        EXPECT_EQ(Dui::notifySummary({L"click"}).front(), L"click:remember_account_label");
        EXPECT_NE(option->IsSelected(), ticked);
        picture(flavour, "space-held");
        ASSERT_TRUE(holdKey("space", 900));
        settle();
        Dui::setNotifyLogging(false);
        EXPECT_EQ(Dui::notifySummary({L"click"}).size(), 2u) << "held again: one click more";
        EXPECT_EQ(option->IsSelected(), ticked);
        EXPECT_EQ(focusedName(), L"remember_account_label");
    }
    std::wstring focusedName() const {
        CControlUI* focused = panel->GetPaintManager()->GetFocus();
        return ::GetFocus() == panel->GetHWND() && focused ? std::wstring(focused->GetName()) : L"(none)";
    }

    CLoginWnd* login = nullptr;
    UILoginPanel* panel = nullptr;
    HWND hwnd = nullptr;
};

class LoginFocusX11UnderWindowManager : public Testing::UnderWindowManager<LoginFocusX11> {};

}  // namespace

TEST_F(LoginFocusX11, AnEmptyFormTakesTheEmailFirst) { anEmptyFormTakesTheEmailFirst("plain"); }
TEST_F(LoginFocusX11, ARememberedLoginTakesThePassword) { aRememberedLoginTakesThePassword("plain"); }
TEST_F(LoginFocusX11, AKeyPressedBeforeTabIsReleasedGoesToThePassword) {
    aKeyPressedBeforeTabIsReleasedGoesToThePassword("plain");
}
TEST_F(LoginFocusX11, ATabFromThePasswordNeverPutsItIntoTheEmail) {
    aTabFromThePasswordNeverPutsItIntoTheEmail("plain");
}
TEST_F(LoginFocusX11, KeysAreTypedAfterAltTabAwayAndBack) { keysAreTypedAfterAltTabAwayAndBack("plain", false); }
TEST_F(LoginFocusX11UnderWindowManager, AnEmptyFormTakesTheEmailFirst) { anEmptyFormTakesTheEmailFirst("openbox"); }
TEST_F(LoginFocusX11, SpaceHeldOnRememberActsOnce) { spaceHeldOnRememberActsOnce("plain"); }
TEST_F(LoginFocusX11, TheKeyboardGivenToTheMainWindowGoesToTheLogin) {
    theKeyboardGivenToTheMainWindowGoesToTheLogin("plain", false);
}
TEST_F(LoginFocusX11UnderWindowManager, TheKeyboardGivenToTheMainWindowGoesToTheLogin) {
    theKeyboardGivenToTheMainWindowGoesToTheLogin("openbox", true);
}
TEST_F(LoginFocusX11UnderWindowManager, SpaceHeldOnRememberActsOnce) { spaceHeldOnRememberActsOnce("openbox"); }
TEST_F(LoginFocusX11UnderWindowManager, KeysAreTypedAfterAltTabAwayAndBack) {
    keysAreTypedAfterAltTabAwayAndBack("openbox", true);
}
TEST_F(LoginFocusX11UnderWindowManager, ARememberedLoginTakesThePassword) {
    aRememberedLoginTakesThePassword("openbox");
}
TEST_F(LoginFocusX11UnderWindowManager, AKeyPressedBeforeTabIsReleasedGoesToThePassword) {
    aKeyPressedBeforeTabIsReleasedGoesToThePassword("openbox");
}
TEST_F(LoginFocusX11UnderWindowManager, ATabFromThePasswordNeverPutsItIntoTheEmail) {
    aTabFromThePasswordNeverPutsItIntoTheEmail("openbox");
}
