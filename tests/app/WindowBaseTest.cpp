// The window base's message rules: Tab held, Alt with a key and Alt alone on an edit, Alt+F4
// with and without a modal window, Esc,
// the maximised window against the work area, the modal show on the next loop turn.
#include "AppWindowFixture.h"

#include "app/Application.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"

#include <vector>

using namespace Velmor::Platform;

namespace {

const char kWindowBaseLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,200">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <Button name="btn" height="30" text="b"/>
    <Edit name="edit" height="24"/>
  </VerticalLayout>
</Window>)";

// Restores the Application's main frame pointer after a test.
struct MainFrameScope {
    explicit MainFrameScope(OWindowImplBase* frame) { Application::getInstance()->setMainFrame(frame); }
    ~MainFrameScope() { Application::getInstance()->setMainFrame(nullptr); }
};

class WindowBaseTest : public AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        writeLayout(L"probe.xml", kWindowBaseLayout);
    }
    ProbeWindow* openProbe(const wchar_t* cls = L"VelmorProbeWnd", HWND owner = nullptr) {
        auto* w = new ProbeWindow(L"probe.xml", cls);
        EXPECT_NE(w->open(owner), nullptr);
        return w;
    }
};

// A quick typist's next key goes down before Tab comes up: it lands in the field the Tab
// reached, in the order typed, while Tab's own repeats and its tab character do nothing (it
// moves once). A click meanwhile works; the window keeps its timers, paints and can close.
TEST_F(WindowBaseTest, WhileTabIsHeldOnlyItsRepeatsAreDroppedAndWhatIsTypedMeanwhileReachesTheField) {
    bool destroyed = false;
    ProbeWindow* w = openProbe();
    w->destroyed = &destroyed;
    HWND h = w->GetHWND();
    CControlUI* btn = w->get<CControlUI>(L"btn");
    CEditUI* edit = w->get<CEditUI>(L"edit");
    ASSERT_NE(btn, nullptr);
    ASSERT_NE(edit, nullptr);
    edit->SetText(L"old");
    key(VK_TAB, true);
    EXPECT_EQ(w->GetPaintManager()->GetFocus(), edit) << "the press moved to the field, its text selected";
    key('1', true);
    Input::key(VK_TAB, true, true);
    Input::key(VK_TAB, true, true);
    idle();
    key('2', true);
    key('1', false);
    key(VK_TAB, false);
    key('2', false);
    key('3', true);
    key('3', false);
    EXPECT_EQ(std::wstring(edit->GetText()), L"123") << "no key lost, no tab typed, the old text replaced";
    EXPECT_EQ(w->GetPaintManager()->GetFocus(), edit);

    key(VK_TAB, true);
    // A click while Tab is down still reaches the button.
    const POINT p = centerOf(h, btn);
    press(p, true);
    press(p, false);
    EXPECT_NE(std::find(w->notes.begin(), w->notes.end(), L"click:btn"), w->notes.end());

    // Timers and painting still reach the window: a control's timer fires, a repaint happens.
    int fired = 0, painted = 0;
    struct TimerProbe : CControlUI {
        int* fired;
        int* painted;
        void DoEvent(TEventUI& e) override {
            if (e.Type == UIEVENT_TIMER) ++*fired;
            CControlUI::DoEvent(e);
        }
        void DoPaint(HDC hDC, const RECT& rc) override {
            ++*painted;
            CControlUI::DoPaint(hDC, rc);
        }
    };
    auto* probe = new TimerProbe;
    probe->fired = &fired;
    probe->painted = &painted;
    probe->SetFixedHeight(20);
    static_cast<CContainerUI*>(w->get<CControlUI>(L"root"))->Add(probe);
    w->GetPaintManager()->SetTimer(probe, 7, 100);
    TestLoop::advance(350);
    EXPECT_GE(fired, 3) << "timers keep running while Tab is held";
    painted = 0;
    probe->Invalidate();
    idle();
    EXPECT_GT(painted, 0) << "the window still paints";

    // And it can still be closed and destroyed.
    w->Close(IDOK);
    idle();
    EXPECT_TRUE(destroyed);
    key(VK_TAB, false);
}

TEST_F(WindowBaseTest, AClickAfterTabIsReleasedWorksAgain) {
    ProbeWindow* w = openProbe();
    CControlUI* btn = w->get<CControlUI>(L"btn");
    key(VK_TAB, true);
    key(VK_TAB, false);
    const POINT p = centerOf(w->GetHWND(), btn);
    press(p, true);
    press(p, false);
    EXPECT_NE(std::find(w->notes.begin(), w->notes.end(), L"click:btn"), w->notes.end());
}

TEST_F(WindowBaseTest, EscNeverClosesAWindow) {
    ProbeWindow* w = openProbe();
    HWND h = w->GetHWND();
    key(VK_ESCAPE, true);
    key(VK_ESCAPE, false);
    EXPECT_TRUE(::IsWindow(h));
}

// An Alt combination the window gets takes the keyboard off the edit, so its key is typed
// nowhere; Alt, Ctrl or Shift pressed on its own (the start of a window manager's Alt+Tab or
// desktop switch) leaves the edit with the keyboard, and what is typed next goes on in it.
TEST_F(WindowBaseTest, AnAltCombinationTakesTheKeyboardOffAnEditAndAModifierAloneDoesNot) {
    ProbeWindow* w = openProbe();
    CEditUI* edit = w->get<CEditUI>(L"edit");
    ASSERT_NE(edit, nullptr);
    const struct {
        std::vector<UINT> held;  // pressed in order, released in reverse
        bool keepsKeyboard;
    } cases[] = {
        {{VK_MENU}, true},
        {{VK_CONTROL}, true},
        {{VK_SHIFT}, true},
        {{VK_CONTROL, VK_MENU}, true},
        {{VK_MENU, VK_CONTROL}, true},
        {{VK_MENU, '1'}, false},
        {{VK_MENU, VK_F1}, false},
        {{VK_MENU, VK_SHIFT, '5'}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.held));
        edit->SetText(L"50");
        w->GetPaintManager()->SetFocus(edit);
        edit->SetSel(2, 2);
        for (UINT vk : c.held) key(vk, true);
        for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) key(*it, false);
        EXPECT_EQ(w->GetPaintManager()->GetFocus() == edit, c.keepsKeyboard);
        key('7', true);
        key('7', false);
        EXPECT_EQ(std::wstring(edit->GetText()), c.keepsKeyboard ? L"507" : L"50");
    }
}

TEST_F(WindowBaseTest, AltF4ClosesTheMainFrameFromAnyWindowUnlessAModalWindowDisabledIt) {
    bool frameGone = false;
    ProbeWindow* frame = openProbe(L"VelmorProbeFrame");
    frame->destroyed = &frameGone;
    MainFrameScope scope(frame);
    ProbeWindow* other = openProbe(L"VelmorProbeOther");
    HWND otherHwnd = other->GetHWND();

    // With a modal window open the frame is disabled: Alt+F4 closes the focused window only.
    ::EnableWindow(frame->GetHWND(), FALSE);
    ::SetFocus(otherHwnd);
    key(VK_MENU, true);
    key(VK_F4, true);
    key(VK_F4, false);
    key(VK_MENU, false);
    EXPECT_FALSE(frameGone) << "the main frame stays while a modal window is open";
    EXPECT_FALSE(::IsWindow(otherHwnd)) << "the focused window closes";

    // Without one, Alt+F4 in any window closes the main frame.
    ::EnableWindow(frame->GetHWND(), TRUE);
    ProbeWindow* third = openProbe(L"VelmorProbeThird");
    ::SetFocus(third->GetHWND());
    key(VK_MENU, true);
    key(VK_F4, true);
    key(VK_F4, false);
    key(VK_MENU, false);
    EXPECT_TRUE(frameGone);
    EXPECT_TRUE(::IsWindow(third->GetHWND())) << "only the main frame closes";
}

TEST_F(WindowBaseTest, AMaximisedWindowIsKeptInsideTheWorkArea) {
    setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
    ProbeWindow* w = openProbe();
    HWND h = w->GetHWND();
    ::ShowWindow(h, SW_SHOWMAXIMIZED);
    idle();
    // Something (a layout's size, the library) stretches it over the taskbar.
    ::MoveWindow(h, 0, 0, 1920, 1080, TRUE);
    idle();
    RECT rc;
    ::GetWindowRect(h, &rc);
    EXPECT_EQ(rc.right, 1920);
    EXPECT_EQ(rc.bottom, 1040) << "the taskbar stays visible";
}

TEST_F(WindowBaseTest, PostShowModalRunsAfterTheCallerReturnedAndDiesWithTheWindow) {
    ProbeWindow* owner = openProbe(L"VelmorProbeOwner");
    ProbeWindow* dialog = openProbe(L"VelmorProbeDialog", owner->GetHWND());
    HWND dialogHwnd = dialog->GetHWND();
    EXPECT_EQ(dialog->postShowModal(), 0);
    EXPECT_TRUE(::IsWindowEnabled(owner->GetHWND())) << "not modal before the next loop turn";
    bool sawDisabledOwner = false;
    TestLoop::setIdleHandler([&] {
        // Inside the modal loop: the owner is disabled; close the dialog.
        if (::IsWindow(dialogHwnd)) {
            sawDisabledOwner = !::IsWindowEnabled(owner->GetHWND());
            ::PostMessageW(dialogHwnd, WM_CLOSE, IDOK, 0);
            return true;
        }
        return false;
    });
    idle();
    TestLoop::setIdleHandler(nullptr);
    EXPECT_TRUE(sawDisabledOwner);
    EXPECT_FALSE(::IsWindow(dialogHwnd));
    EXPECT_TRUE(::IsWindowEnabled(owner->GetHWND()));

    // A modal show still pending when the window goes is dropped with it.
    ProbeWindow* late = openProbe(L"VelmorProbeLate", owner->GetHWND());
    late->postShowModal();
    ::DestroyWindow(late->GetHWND());
    idle();
    EXPECT_TRUE(::IsWindowEnabled(owner->GetHWND()));
}

}  // namespace
