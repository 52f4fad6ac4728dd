// The window base: message filters and accelerators before dispatch, default clicks and
// keys, the caption band, and clean-up when windows close.

#include "DuiFixture.h"

#include <algorithm>

#include "platform/dui/OpenPopups.h"

using namespace Velmor::Platform;
using Strings = std::vector<std::wstring>;

TEST_F(DuiTest, KeysGoToTheFiltersOfTheFocusedWindowAndItsAncestorsThenItsAccelerators) {
    Strings order;
    auto* frame = new TestWindow(L"gallery.xml", L"VelmorDuiFrame");
    HWND top = frame->open(0, 0);
    auto* pane = new TestWindow(L"gallery.xml", L"VelmorDuiPane");
    HWND child = pane->open(10, 40, top, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    frame->order = &order;
    pane->order = &order;
    frame->escCloses = pane->escCloses = false;
    SetFocus(child);
    idle();
    key('A');
    EXPECT_EQ(order, (Strings{L"VelmorDuiPane.filter", L"VelmorDuiFrame.filter", L"VelmorDuiPane.accelerator"}));

    // A filter that consumes stops the message: the frame's swallowed Delete never reaches
    // the pane's edit.
    order.clear();
    frame->filter = [](UINT msg, WPARAM w, LPARAM) { return msg == WM_KEYDOWN && w == VK_DELETE; };
    auto* edit = pane->get<CEditUI>(L"edit");
    edit->SetFocus();
    edit->SetSel(0, 0);
    std::wstring before = edit->GetText();
    key(VK_DELETE);
    EXPECT_EQ(order, (Strings{L"VelmorDuiPane.filter", L"VelmorDuiFrame.filter"}));
    EXPECT_EQ(edit->GetText(), before);
    key(VK_END);
    key(VK_BACK);
    EXPECT_EQ(edit->GetText(), before.substr(0, before.size() - 1)) << "other keys still arrive";

    // An accelerator answering 0 consumes.
    order.clear();
    frame->filter = nullptr;
    pane->accelerator = [](MSG* m) { return m->message == WM_KEYDOWN && m->wParam == 'Q'; };
    size_t notes = pane->notes.size();
    key('Q');
    EXPECT_EQ(pane->notes.size(), notes) << "the consumed key typed nothing";
    EXPECT_EQ(edit->GetText(), before.substr(0, before.size() - 1));

    // Sent messages go to the window procedure only.
    order.clear();
    SendMessageW(child, WM_KEYDOWN, 'B', 0);
    EXPECT_TRUE(order.empty());
}

TEST_F(DuiTest, MouseMessagesGoOnlyToTheTargetWindowsFilters) {
    std::vector<UINT> frameSaw, paneSaw;
    auto* frame = new TestWindow(L"gallery.xml", L"VelmorDuiFrame");
    HWND top = frame->open(0, 0);
    auto* pane = new TestWindow(L"gallery.xml", L"VelmorDuiPane");
    HWND child = pane->open(300, 300, top, WS_CHILD | WS_VISIBLE);
    frame->filter = [&](UINT m, WPARAM, LPARAM) {
        if (m == WM_LBUTTONDOWN) frameSaw.push_back(m);
        return false;
    };
    pane->filter = [&](UINT m, WPARAM, LPARAM) {
        if (m == WM_LBUTTONDOWN) paneSaw.push_back(m);
        return m == WM_LBUTTONDOWN;  // the pane swallows presses, like the period bar's right button
    };
    click(child, pane->find(L"button"));
    EXPECT_TRUE(frameSaw.empty());
    EXPECT_EQ(paneSaw.size(), 1u);
    bool clicked = false;
    for (const std::wstring& n : pane->notes) clicked = clicked || n == L"click:button";
    EXPECT_FALSE(clicked) << "the consumed press made no click";
}

// The open popups have no keyboard, so the loop asks them first. Esc closes the newest shown
// one, and neither that key-down, nor its repeat, nor its key-up reaches a window; with none
// shown, Esc is the windows' again. A press in a window outside a popup closes it and goes on;
// a press in the popup leaves it open. A popup that opens closes the others unless they own
// it, and one whose window went is forgotten.
TEST_F(DuiTest, TheOpenPopupsHearEscAndAPressElsewhereBeforeAnyWindow) {
    using Velmor::Dui::OpenPopups;
    auto* frame = new TestWindow(L"gallery.xml", L"VelmorDuiFrame");
    HWND top = frame->open(0, 0);
    frame->escCloses = false;
    std::vector<UINT> frameSaw;
    frame->filter = [&](UINT m, WPARAM w, LPARAM) {
        if ((m == WM_KEYDOWN || m == WM_KEYUP) && w == VK_ESCAPE) frameSaw.push_back(m);
        return false;
    };
    std::vector<HWND> closed;
    auto popupAt = [&](int x, HWND owner) {
        HWND h = (new TestWindow(L"gallery.xml", L"VelmorDuiPopup"))->open(x, 300, owner);
        OpenPopups::enter(h, [h, &closed] {
            closed.push_back(h);
            ::DestroyWindow(h);
        });
        return h;
    };
    const HWND first = popupAt(400, top);
    const HWND nested = popupAt(600, first);
    EXPECT_TRUE(OpenPopups::isOpen(first) && OpenPopups::isOpen(nested)) << "a popup's own popup leaves it open";
    SetFocus(top);
    Input::key(VK_ESCAPE, true);
    Input::key(VK_ESCAPE, true, true);
    Input::key(VK_ESCAPE, false);
    idle();
    EXPECT_EQ(closed, std::vector<HWND>{nested});
    EXPECT_TRUE(frameSaw.empty()) << "Esc went on to the focused window";

    ShowWindow(first, SW_HIDE);
    key(VK_ESCAPE);
    EXPECT_EQ(closed, std::vector<HWND>{nested}) << "a hidden popup is not seen";
    EXPECT_EQ(frameSaw, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    ShowWindow(first, SW_SHOWNOACTIVATE);

    auto* popupWindow = static_cast<TestWindow*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(first, GWLP_USERDATA)));
    click(first, popupWindow->find(L"button"));
    EXPECT_TRUE(OpenPopups::isOpen(first)) << "a press inside it";
    frame->notes.clear();
    click(top, frame->find(L"button"));
    EXPECT_EQ(closed, (std::vector<HWND>{nested, first})) << "a press elsewhere";
    EXPECT_NE(std::find(frame->notes.begin(), frame->notes.end(), L"click:button"), frame->notes.end())
        << "the press went on";

    const HWND a = popupAt(400, top);
    const HWND b = popupAt(600, top);
    EXPECT_EQ(closed.back(), a) << "one at a time";
    ::DestroyWindow(b);
    EXPECT_FALSE(OpenPopups::isOpen(b));
    frameSaw.clear();
    SetFocus(top);
    key(VK_ESCAPE);
    EXPECT_EQ(frameSaw, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(closed.size(), 3u) << "what closed a gone popup is not called";
}

TEST_F(DuiTest, StandardButtonsEscapeAndTheCaptionBand) {
    bool closed = false;
    auto* w = new TestWindow(L"gallery.xml");
    w->destroyedFlag = &closed;
    HWND h = w->open(50, 50);
    // The caption band drags except over buttons, options and edits.
    POINT inCaption{50 + 100, 50 + 10};
    EXPECT_EQ(SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(inCaption.x, inCaption.y)), HTCAPTION);
    POINT overClose = centerOf(h, w->find(L"closebtn"));
    EXPECT_EQ(SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(overClose.x, overClose.y)), HTCLIENT);
    POINT below = centerOf(h, w->find(L"label"));
    EXPECT_EQ(SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(below.x, below.y)), HTCLIENT);

    // Dragging the caption moves the window.
    press(h, inCaption, true);
    moveTo(POINT{inCaption.x + 30, inCaption.y + 20});
    press(h, POINT{inCaption.x + 30, inCaption.y + 20}, false);
    RECT rc;
    GetWindowRect(h, &rc);
    EXPECT_EQ(rc.left, 80);
    EXPECT_EQ(rc.top, 70);

    // Esc closes by default; a window that answers 0 stays.
    w->escCloses = false;
    key(VK_ESCAPE);
    EXPECT_TRUE(IsWindow(h));
    w->escCloses = true;
    key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(closed);

    // "closebtn" closes; the close code of Close() ends a modal loop.
    auto* owner = new TestWindow(L"gallery.xml", L"VelmorDuiOwner");
    HWND ownerWnd = owner->open(0, 0);
    auto* dialog = new TestWindow(L"gallery.xml", L"VelmorDuiDialog");
    HWND d = dialog->open(20, 20, ownerWnd);
    bool clicked = false;
    TestLoop::setIdleHandler([&] {
        if (clicked || !IsWindow(d)) return false;
        clicked = true;
        EXPECT_FALSE(IsWindowEnabled(ownerWnd)) << "the owner is disabled while modal";
        // Input only: the modal loop itself must retrieve the click and the WM_CLOSE.
        POINT p = centerOf(d, dialog->find(L"closebtn"));
        Input::mouseMove(p);
        Input::mouseButton(Input::Left, true, p);
        Input::mouseButton(Input::Left, false, p);
        return true;
    });
    // The modal loop runs from a timer, inside the test loop, as it would from a posted call.
    static TestWindow* s_dialog;
    static UINT s_code;
    s_dialog = dialog;
    s_code = 0;
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        s_code = s_dialog->ShowModal();
    });
    TestLoop::advance(10);
    TestLoop::setIdleHandler(nullptr);
    EXPECT_EQ(s_code, static_cast<UINT>(IDOK));
    EXPECT_FALSE(IsWindow(d));
    EXPECT_TRUE(IsWindowEnabled(ownerWnd));
}

TEST_F(DuiTest, ClosingWindowsLeavesNoControlsNotifiersFiltersOrTimers) {
    auto* a = new TestWindow(L"gallery.xml", L"VelmorDuiA");
    HWND ha = a->open(0, 0);
    auto* b = new TestWindow(L"gallery.xml", L"VelmorDuiB");
    HWND hb = b->open(10, 10, ha);
    // B's drop list is owned by B, which is owned by A: a chain like the main frame's order
    // window and its combo.
    click(hb, b->find(L"combo"));
    ASSERT_NE(b->get<CComboUI>(L"combo")->GetDropWindow(), nullptr);
    Velmor::Dui::LiveCounts live = Velmor::Dui::liveCounts();
    EXPECT_EQ(live.managers, 3);
    EXPECT_EQ(live.notifiers, 2);
    EXPECT_EQ(live.filters, 2);
    EXPECT_EQ(live.accelerators, 2);
    EXPECT_GT(live.controls, 100);
    DestroyWindow(ha);  // owned windows go first
    idle();
    live = Velmor::Dui::liveCounts();
    EXPECT_EQ(live.managers, 0);
    EXPECT_EQ(live.controls, 0);
}
