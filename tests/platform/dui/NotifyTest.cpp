// Notifications: what each control sends, with which wParam and lParam, in which order, and
// always synchronously.

#include "DuiFixture.h"

#include "platform/dui/Clipboard.h"

using Velmor::Dui::notifyLog;
using namespace Velmor::Platform;
using Strings = std::vector<std::wstring>;

namespace {
// Keeps the notes whose type is listed in types, in the order they were sent; a note reads
// "type:sender". The colon is part of the comparison, so the whole type has to match: asking for
// "select" compares "select:" with "selectc" and leaves "selectchanged:opt_com" out. List a type
// once, or its notes come out twice.
Strings only(const Strings& notes, const Strings& types) {
    Strings out;
    for (const std::wstring& n : notes)
        for (const std::wstring& t : types)
            if (n.compare(0, t.size() + 1, t + L":") == 0) out.push_back(n);
    return out;
}
}  // namespace

TEST_F(DuiTest, OptionsReportOnlyRealChangesAndInAGroupOnlyTheNewlySelectedOne) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    auto* cn = w->get<COptionUI>(L"opt_cn");
    auto* com = w->get<COptionUI>(L"opt_com");
    auto* check = w->get<COptionUI>(L"opt_check");
    ASSERT_TRUE(cn && com && check);
    EXPECT_TRUE(cn->IsSelected()) << "selected in the layout";
    EXPECT_TRUE(w->notes.empty()) << "building the layout reports nothing";

    com->Selected(true);
    EXPECT_EQ(w->notes, Strings{L"selectchanged:opt_com"}) << "the cleared sibling sends nothing";
    EXPECT_FALSE(cn->IsSelected());
    // The first call changes nothing. The second does change the state but is silent, and it
    // leaves the group with no option selected, which makes selecting com further down a real
    // change again.
    com->Selected(true);
    com->Selected(false);
    EXPECT_EQ(w->notes.size(), 1u) << "no change, and deselecting a grouped option, send nothing";
    EXPECT_FALSE(com->IsSelected());

    w->notes.clear();
    // Unlike the grouped options, the check box reports being turned off as well, so two changes
    // give two equal notes.
    check->Selected(true);
    check->Selected(false);
    EXPECT_EQ(w->notes, (Strings{L"selectchanged:opt_check", L"selectchanged:opt_check"}));

    // Not yet in a window's tree: silent; it joins the group when added.
    w->notes.clear();
    auto* late = new COptionUI;
    late->SetName(L"late");
    late->SetGroup(L"site");
    late->Selected(true);
    EXPECT_TRUE(w->notes.empty());
    // com was left deselected above, so this counts as a change and gives the first of the two
    // notes expected below.
    com->Selected(true);
    static_cast<CContainerUI*>(cn->GetParent())->Add(late);
    // late entered the group already selected. Without this silent deselect the next call would be
    // no change, and so send no note and clear no sibling.
    late->Selected(false);
    late->Selected(true);
    EXPECT_EQ(w->notes, (Strings{L"selectchanged:opt_com", L"selectchanged:late"}));
    EXPECT_FALSE(com->IsSelected()) << "the late option cleared its new sibling";

    // A click sends "click" first, then "selectchanged"; a second click on a selected grouped
    // option only clicks.
    w->notes.clear();
    // At this point late holds the group's selection, so the first click on cn is a change and the
    // second is not.
    click(h, cn);
    click(h, cn);
    EXPECT_EQ(only(w->notes, {L"click", L"selectchanged"}),
              (Strings{L"click:opt_cn", L"selectchanged:opt_cn", L"click:opt_cn"}));
}

// A button or a check box with the keyboard acts once per press of Space or Enter: the repeats
// of the held key (the key was down before) do nothing more, or a check box held a moment
// flipped on every repeat and ended as the count of repeats had it.
TEST_F(DuiTest, SpaceOrEnterHeldOnAButtonActsOncePerPress) {
    auto* w = new TestWindow(L"gallery.xml");
    w->open();
    idle();
    auto* check = w->get<COptionUI>(L"opt_check");
    CControlUI* button = w->find(L"button");
    ASSERT_TRUE(check && button);
    // Two keys, four repeat counts and two targets make 16 presses in one window, so state carries
    // over from round to round.
    for (const UINT vk : {static_cast<UINT>(VK_SPACE), static_cast<UINT>(VK_RETURN)}) {
        for (const int repeats : {0, 1, 2, 5}) {
            // The cast gives both entries the type CControlUI*, without which the braced list has
            // no single type to loop over.
            for (CControlUI* target : {button, static_cast<CControlUI*>(check)}) {
                SCOPED_TRACE(std::to_string(vk) + " with " + std::to_string(repeats) + " repeats on " +
                             std::string(target == button ? "the button" : "the check box"));
                // Read anew each round, because the earlier rounds have flipped the box; the
                // expectation is relative to this value.
                const bool ticked = check->IsSelected();
                target->SetFocus();
                // Cleared after SetFocus, so that only what the key causes is counted.
                w->notes.clear();
                Input::key(vk, true);
                // The third argument marks the key as already down, which is what tells a repeat
                // from a new press.
                for (int i = 0; i < repeats; ++i) Input::key(vk, true, true);
                Input::key(vk, false);
                idle();
                EXPECT_EQ(only(w->notes, {L"click"}), Strings{L"click:" + std::wstring(target->GetName())});
                // A box that flipped on each key-down would flip twice with 1 repeat and end where
                // it began, which fails here. With 2 repeats it would flip three times and look
                // right, and only the click count above shows the error. In the button's rounds
                // the box has to stay as it was.
                EXPECT_EQ(check->IsSelected(), target == check ? !ticked : ticked);
            }
        }
    }
}

TEST_F(DuiTest, NotificationsAreSynchronousAndNestInOrder) {
    auto* w = new TestWindow(L"gallery.xml");
    w->open();
    auto* com = w->get<COptionUI>(L"opt_com");
    auto* check = w->get<COptionUI>(L"opt_check");
    auto* pages = w->get<CTabLayoutUI>(L"pages");
    // Runs inside com->Selected(true) below. The note sent by check enters this same handler
    // again, and the sender test is what ends the nesting there.
    w->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"selectchanged" && msg.pSender == com) {
            check->Selected(true);
            pages->SelectItem(1);
        }
    };
    // The log entries name their window class and sender, so the log is not this window's alone;
    // it has to be emptied right before the step it should show.
    Velmor::Dui::clearNotifyLog();
    com->Selected(true);
    // Done before Selected returned, in nesting order.
    EXPECT_EQ(w->notes, (Strings{L"selectchanged:opt_com", L"selectchanged:opt_check"}));
    // The page did change inside the handler, yet the log below holds only two entries: SelectItem
    // on the tab layout sent no note of its own.
    EXPECT_EQ(pages->GetCurSel(), 1);
    ASSERT_EQ(notifyLog().size(), 2u);
    // The depth counts the notes in progress: 1 for com's, 2 for the one sent from within its
    // handler. An entry is logged when its note starts, not when it returns, or the inner one
    // would stand first.
    EXPECT_EQ(notifyLog()[0].depth, 1);
    EXPECT_EQ(notifyLog()[1].depth, 2);
    EXPECT_EQ(notifyLog()[1].windowClass, L"VelmorDuiTestWnd");
    EXPECT_EQ(notifyLog()[1].senderClass, L"OptionUI");
}

TEST_F(DuiTest, ComboSelectionReportsNewAndOldIndexOnlyOnChangeAndKeepsFocus) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    auto* combo = w->get<CComboUI>(L"combo");
    auto* edit = w->get<CEditUI>(L"edit");
    ASSERT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetItemAt(1)->GetName(), L"market");
    // The focus is put elsewhere first, so that the check below can tell whether selecting moved
    // it to the combo.
    edit->SetFocus();
    Velmor::Dui::clearNotifyLog();
    // The selection goes from -1 to 1, stays at 1, then goes to 2. The middle call still returns
    // true, since the result says that an item is selected, not that something changed; it leaves
    // no log entry.
    EXPECT_TRUE(combo->SelectItem(1));
    EXPECT_TRUE(combo->SelectItem(1));
    EXPECT_TRUE(combo->SelectItem(2, false));
    ASSERT_EQ(notifyLog().size(), 2u);
    EXPECT_EQ(notifyLog()[0].type, L"itemselect");
    // wParam carries the new index and lParam the old one, with -1 for no selection: (1, -1)
    // first, then (2, 1).
    EXPECT_EQ(notifyLog()[0].wParam, 1u);
    EXPECT_EQ(notifyLog()[0].lParam, -1);
    EXPECT_EQ(notifyLog()[1].wParam, 2u);
    EXPECT_EQ(notifyLog()[1].lParam, 1);
    EXPECT_EQ(w->GetPaintManager()->GetFocus(), edit) << "without takeFocus the focus stays";
    EXPECT_EQ(combo->GetText(), L"计划委托 Trigger");
    // An index past the end means the last item, which is already selected: no change.
    EXPECT_TRUE(combo->SelectItem(7));
    // With three items, 7 is brought down to the last index, 2.
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(notifyLog().size(), 2u) << "asking again for the selected last item reports nothing";
    // A negative index clears the selection, and the result is false even though the clearing
    // worked.
    EXPECT_FALSE(combo->SelectItem(-1));
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(notifyLog().size(), 2u) << "clearing the selection is silent";
    idle();
    (void)h;
}

TEST_F(DuiTest, ComboDropListOpensBelowAndClosesOnSelectionEscAndFocusLoss) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    idle();
    auto* combo = w->get<CComboUI>(L"combo");
    // Starts from the last item, so that the later click on item 0 is a real change and has
    // something to report.
    combo->SelectItem(2);
    w->notes.clear();
    Velmor::Dui::clearNotifyLog();

    click(h, combo);
    HWND drop = combo->GetDropWindow();
    ASSERT_NE(drop, nullptr);
    Velmor::Platform::WindowInfo info;
    ASSERT_TRUE(Velmor::Platform::getWindowInfo(drop, &info));
    EXPECT_TRUE(info.style & WS_POPUP);
    EXPECT_TRUE(info.exStyle & WS_EX_TOOLWINDOW);
    EXPECT_EQ(info.owner, h);
    // GetPos is in the window's client coordinates while the drop window's rectangle is in screen
    // coordinates, so the corner is converted before the two are compared.
    POINT below{combo->GetPos().left, combo->GetPos().bottom};
    ClientToScreen(h, &below);
    EXPECT_EQ(info.rect.left, below.x);
    EXPECT_EQ(info.rect.top, below.y);

    // A click on the first item selects it and closes the list.
    click(drop, combo->GetItemAt(0));
    EXPECT_EQ(combo->GetDropWindow(), nullptr);
    // The old handle is tested as well, because the combo could forget its drop window without
    // destroying it.
    EXPECT_FALSE(IsWindow(drop));
    EXPECT_EQ(only(w->notes, {L"itemselect"}), Strings{L"itemselect:combo"});
    EXPECT_EQ(w->GetPaintManager()->GetFocus(), combo) << "the focus comes back to the combo";
    EXPECT_EQ(combo->GetCurSel(), 0);
    // An open list has its items under another paint manager. After closing they must be back
    // under the window's own, or later look-ups and notes would go through a manager whose window
    // is gone.
    EXPECT_EQ(combo->GetItemAt(0)->GetManager(), w->GetPaintManager()) << "items came back";

    // Esc closes without a change.
    w->notes.clear();
    click(h, combo);
    ASSERT_NE(combo->GetDropWindow(), nullptr);
    key(VK_ESCAPE);
    EXPECT_EQ(combo->GetDropWindow(), nullptr);
    EXPECT_TRUE(only(w->notes, {L"itemselect"}).empty());
    EXPECT_TRUE(IsWindow(h)) << "Esc in the list does not close the window";

    // Losing the focus closes it too.
    click(h, combo);
    // The handle is fetched again, as the window of the earlier opening was destroyed when it
    // closed.
    drop = combo->GetDropWindow();
    ASSERT_NE(drop, nullptr);
    // Moving the system focus to the owner is enough to close the list; no item is chosen, so the
    // selection stays at 0.
    SetFocus(h);
    idle();
    EXPECT_FALSE(IsWindow(drop));
    EXPECT_EQ(combo->GetDropWindow(), nullptr);
    EXPECT_EQ(combo->GetCurSel(), 0);
}

TEST_F(DuiTest, EditTypingSendsTextChangedAfterEachChangeAndSetTextNever) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    idle();
    auto* edit = w->get<CEditUI>(L"edit");
    edit->SetText(L"");
    EXPECT_TRUE(w->notes.empty());
    // The native edit window exists only in typing mode, between the click into the edit and the
    // loss of focus.
    EXPECT_EQ(edit->GetNativeEditHWND(), nullptr);
    int rewrites = 0;
    w->onNotify = [&](TNotifyUI& msg) {
        // The program's numeric filter rewrites the text from inside the notification.
        if (msg.sType == L"textchanged" && msg.pSender == edit && edit->GetText() == L"12a") {
            ++rewrites;
            // SetText is silent, so rewriting the text here does not call this handler again.
            edit->SetText(L"12");
            // The caret goes behind the rewritten text, so that the next typed character is
            // appended.
            edit->SetSel(2, 2);
        }
    };
    click(h, edit);
    ASSERT_NE(edit->GetNativeEditHWND(), nullptr) << "typing mode";
    EXPECT_EQ(GetFocus(), h) << "typing does not move the window focus";
    w->notes.clear();
    // The text runs through "1", "12", "12a" (rewritten to "12" at once) and "123". Four keys give
    // four notes; the rewrite adds none.
    typeText(L"12a3");
    EXPECT_EQ(edit->GetText(), L"123");
    EXPECT_EQ(rewrites, 1);
    EXPECT_EQ(w->notes, Strings(4, L"textchanged:edit"));
    // EM_GETSEL returns the start in the low word and the end in the high word; equal values mean
    // a bare caret, here behind the third character.
    EXPECT_EQ(SendMessageW(edit->GetNativeEditHWND(), EM_GETSEL, 0, 0), MAKELONG(3, 3));

    w->notes.clear();
    // Selects the "2" of "123", so the next character replaces it instead of being inserted.
    SendMessageW(edit->GetNativeEditHWND(), EM_SETSEL, 1, 2);
    typeText(L"中");
    EXPECT_EQ(edit->GetText(), L"1中3");
    // From "1中3" with the caret at 2, Backspace gives "13", Home moves to the start and Delete
    // leaves "3". Home changes no text, so with the typed character there are three notes.
    key(VK_BACK);
    key(VK_HOME);
    key(VK_DELETE);
    EXPECT_EQ(edit->GetText(), L"3");
    EXPECT_EQ(w->notes, Strings(3, L"textchanged:edit"));

    // The maximum refuses typing beyond it and clips a paste.
    w->notes.clear();
    // The text is "3" and the maximum 15, so 14 of these 18 characters go in, each with its note;
    // the other 4 are refused without one.
    typeText(L"0123456789ABCDEFGH");
    EXPECT_EQ(edit->GetText().size(), 15u);
    EXPECT_EQ(w->notes.size(), 14u);
    edit->SetText(L"9");
    edit->SetSel(1, 1);
    Velmor::Dui::Clipboard::setText(L"45\n6");
    // Ctrl has to be down while V is pressed, and is released afterwards so that later keys are
    // plain ones again.
    Input::key(VK_CONTROL, true);
    key('V');
    Input::key(VK_CONTROL, false);
    idle();
    // With no input rule set, the line break is dropped from the pasted text: "9" and "45\n6" make
    // "9456".
    EXPECT_EQ(edit->GetText(), L"9456");
    EXPECT_EQ(only(w->notes, {L"textchanged"}).back(), L"textchanged:edit");

    // Leaving ends typing mode with "killfocus".
    w->notes.clear();
    click(h, w->find(L"label"));
    EXPECT_EQ(w->notes, Strings{L"killfocus:edit"});
    EXPECT_EQ(edit->GetNativeEditHWND(), nullptr);
}

// The window's input rule is asked before typed or pasted text goes in: a refused key changes
// nothing and sends nothing; a paste reaches the rule as it was copied, and what the rule keeps
// goes in whole, also past the maximum, while a refused paste changes nothing.
TEST_F(DuiTest, AnEditsInputRuleDecidesBeforeTypedOrPastedTextGoesIn) {
    // Records each question in order, so the test can check what was asked as well as the outcome.
    // Typed characters are noted as "text before>text after", where the text after is what the
    // edit would hold if the rule agreed.
    struct Rule : IEditInputRule {
        Strings asked;
        bool AcceptTyped(const CDuiString& before, const CDuiString& after, TCHAR ch) override {
            asked.push_back(before + L">" + after);
            return ch != L'x';
        }
        bool AcceptPasted(CDuiString& text) override {
            asked.push_back(L"paste " + text);
            if (text == L"no") return false;
            // The brackets prove that the edit inserts the text as the rule left it, and not the
            // clipboard's.
            text = L"[" + text + L"]";
            return true;
        }
    };
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    idle();
    auto* edit = w->get<CEditUI>(L"edit");
    edit->SetText(L"");
    edit->SetMaxChar(4);
    auto owned = std::make_unique<Rule>();
    // The edit takes over the rule in SetInputRule; this plain pointer only reads the record and
    // is good as long as the edit keeps that rule.
    Rule* rule = owned.get();
    edit->SetInputRule(std::move(owned));
    click(h, edit);
    typeText(L"12");
    // Puts the caret between the two characters, so the refused key is asked about as "1x2" and a
    // caret that moved would show.
    SendMessageW(edit->GetNativeEditHWND(), EM_SETSEL, 1, 1);
    w->notes.clear();
    typeText(L"x");
    EXPECT_EQ(edit->GetText(), L"12");
    EXPECT_EQ(SendMessageW(edit->GetNativeEditHWND(), EM_GETSEL, 0, 0), MAKELONG(1, 1)) << "the caret stays";
    EXPECT_TRUE(only(w->notes, {L"textchanged"}).empty());
    EXPECT_EQ(rule->asked.back(), L"12>1x2");
    typeText(L"3");
    EXPECT_EQ(edit->GetText(), L"132");
    EXPECT_EQ(only(w->notes, {L"textchanged"}), Strings{L"textchanged:edit"});

    w->notes.clear();
    Velmor::Dui::Clipboard::setText(L" 45\n6");
    Input::key(VK_CONTROL, true);
    key('V');
    // Replacing the clipboard here relies on the first paste being finished when key('V') returns.
    Velmor::Dui::Clipboard::setText(L"no");
    key('V');
    Input::key(VK_CONTROL, false);
    idle();
    EXPECT_EQ(rule->asked, (Strings{L">1", L"1>12", L"12>1x2", L"12>132", L"paste  45\n6", L"paste no"}));
    // At caret 2 of "132" the five characters of " 45\n6" go in as seven with their brackets,
    // making ten in all. The line break stays, unlike in a paste without a rule.
    EXPECT_EQ(edit->GetText(), L"13[ 45\n6]2") << "past the maximum of 4, and nothing of the refused paste";
    EXPECT_EQ(only(w->notes, {L"textchanged"}), Strings{L"textchanged:edit"});
    // Deleting is not asked.
    key(VK_BACK);
    EXPECT_EQ(edit->GetText(), L"13[ 45\n62");
    EXPECT_EQ(rule->asked.size(), 6u);
}

// A paste the rule keeps goes in whole however long it is (a document copied by mistake), and
// the edit still shows, places the caret and edits where the caret is: at the end after the
// paste, at the start after Home.
TEST_F(DuiTest, APasteOfAnyLengthGoesInWholeAndTheEditStillWorksAroundItsCaret) {
    struct KeepAll : IEditInputRule {
        bool AcceptTyped(const CDuiString&, const CDuiString&, TCHAR) override { return true; }
        bool AcceptPasted(CDuiString&) override { return true; }
    };
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    idle();
    auto* edit = w->get<CEditUI>(L"edit");
    edit->SetText(L"");
    edit->SetMaxChar(15);
    edit->SetInputRule(std::make_unique<KeepAll>());
    click(h, edit);
    CDuiString pasted;
    const size_t length = 1000000;
    pasted.reserve(length);
    // Character i is the digit i % 10, so a position can be told from its digit: the text starts
    // with "0123" and ends with "89".
    for (size_t i = 0; i < length; ++i) pasted.push_back(static_cast<wchar_t>(L'0' + i % 10));
    Velmor::Dui::Clipboard::setText(pasted);
    Input::key(VK_CONTROL, true);
    key('V');
    Input::key(VK_CONTROL, false);
    idle();
    ASSERT_EQ(edit->GetText().size(), length) << "kept whole, past the maximum of 15";
    EXPECT_EQ(edit->GetCaret(), static_cast<long>(length));
    // A click in the middle of the edit lands among the last characters, which it shows. (The
    // clock moves on before each click, so that none makes a double click.)
    TestLoop::advance(1000);
    click(h, edit);
    // The view follows the caret, so after the paste the click hits a character near the end. The
    // exact one depends on the text's width, hence a range of 40 instead of a number.
    EXPECT_GT(edit->GetCaret(), static_cast<long>(length) - 40);
    EXPECT_LT(edit->GetCaret(), static_cast<long>(length));
    // The click moved the caret, so End takes it back before the last character is deleted. That
    // was the digit 9, and the text now ends with 8.
    key(VK_END);
    key(VK_BACK);
    EXPECT_EQ(edit->GetText().size(), length - 1);
    EXPECT_EQ(edit->GetText().back(), L'8');
    // At the start, the first characters are shown and edited.
    key(VK_HOME);
    TestLoop::advance(1000);
    click(h, edit);
    EXPECT_GT(edit->GetCaret(), 0);
    EXPECT_LT(edit->GetCaret(), 40);
    // Home again for the same reason; Delete then takes the leading "0" and leaves "123" in front.
    key(VK_HOME);
    key(VK_DELETE);
    EXPECT_EQ(edit->GetText().substr(0, 3), L"123");
    // The middle, reached from code.
    edit->SetSel(500000, 500000);
    TestLoop::advance(1000);
    click(h, edit);
    // SetSel alone scrolled the view to the new caret, so a click lands within 40 characters of it
    // on either side.
    EXPECT_GT(edit->GetCaret(), 500000 - 40);
    EXPECT_LT(edit->GetCaret(), 500000 + 40);
}

TEST_F(DuiTest, SliderSendsValueChangedOnlyFromTheMouseAndOnlyForANewValue) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    idle();
    auto* slider = w->get<CSliderUI>(L"slider");
    slider->SetValue(60);
    EXPECT_EQ(slider->GetValue(), 60);
    EXPECT_TRUE(w->notes.empty()) << "SetValue sends nothing";

    const RECT rc = slider->GetPos();
    // A value belongs to the middle of the thumb, so the usable track runs from left + half to
    // right - half.
    const int half = slider->GetThumbSize().cx / 2;
    // Turns a client x into a screen point at the slider's mid height, as the mouse helpers take
    // screen coordinates.
    auto at = [&](int x) {
        POINT p{x, (rc.top + rc.bottom) / 2};
        ClientToScreen(h, &p);
        return p;
    };
    // Presses at a quarter of the track, away from the value 60, then drags on. The value passes
    // through several positions, but the single note comes with the release.
    press(h, at(rc.left + half + (rc.right - rc.left - 2 * half) / 4), true);
    moveTo(at(rc.right - 2));
    EXPECT_TRUE(w->notes.empty()) << "nothing while dragging";
    press(h, at(rc.right + 40), false);
    EXPECT_EQ(slider->GetValue(), 100) << "past the end is the maximum";
    EXPECT_EQ(w->notes, Strings{L"valuechanged:slider"});

    // The value rule: min within half a thumb of the left end, linear in between.
    EXPECT_EQ(slider->GetValueAtPoint(POINT{rc.left + half, 0}), 0);
    // Half of the track gives 50 in a range of 0 to 100. The y of 0 shows that only x counts.
    EXPECT_EQ(slider->GetValueAtPoint(POINT{rc.left + half + (rc.right - rc.left - 2 * half) / 2, 0}), 50);
    w->notes.clear();
    // The value is already 100, and a point within half a thumb of the right end means 100 again.
    press(h, at(rc.right - 1), true);
    press(h, at(rc.right - 1), false);
    EXPECT_TRUE(w->notes.empty()) << "a press that changes nothing sends nothing";
}

namespace {
// The shape of the program's row class: double clicks become "itemdbclick".
class DblRow : public CListTextElementUI {
public:
    // On an enabled row the double click is turned into a note and kept from the base class; all
    // other events, and double clicks on a disabled row, go on to it. The note goes out through
    // the manager, so the row must be in a window's tree.
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_DBLCLICK && IsEnabled()) {
            m_pManager->SendNotify(this, L"itemdbclick");
            return;
        }
        CListTextElementUI::DoEvent(event);
    }
};

// Makes a row with two columns filled, not yet owned by anything; the caller hands it to a list,
// which deletes it on removal.
CListTextElementUI* textRow(const wchar_t* name, const wchar_t* a, const wchar_t* b, bool dbl = false) {
    CListTextElementUI* row = dbl ? new DblRow : new CListTextElementUI;
    row->SetName(name);
    row->SetText(0, a);
    row->SetText(1, b);
    return row;
}
}  // namespace

TEST_F(DuiTest, ListRowClicksSelectAndDoubleClicksReachRowClasses) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    auto* list = w->get<CListUI>(L"list");
    // The layout already has a container row at index 0, so r1 becomes 1 and r2 becomes 2.
    list->Add(textRow(L"r1", L"中国站", L"BTC"));
    list->Add(textRow(L"r2", L"国际站", L"LTC", true));
    idle();
    Velmor::Dui::clearNotifyLog();
    w->notes.clear();

    click(h, list->GetItemAt(1));
    EXPECT_EQ(only(w->notes, {L"itemclick", L"itemselect"}), (Strings{L"itemclick:r1", L"itemselect:list"}));
    EXPECT_EQ(list->GetCurSel(), 1);
    // The last entry is the list's own "itemselect", with new index 1 and -1 for no earlier
    // selection.
    EXPECT_EQ(notifyLog().back().wParam, 1u);
    EXPECT_EQ(notifyLog().back().lParam, -1);

    // A press on a label inside a container row reaches the row.
    w->notes.clear();
    click(h, w->find(L"cell_site"));
    EXPECT_EQ(only(w->notes, {L"itemclick", L"itemselect"}),
              (Strings{L"itemclick:row_container", L"itemselect:list"}));
    EXPECT_EQ(list->GetCurSel(), 0);

    w->notes.clear();
    // The second press arrives as the double click, so "itemclick" is sent once and "itemdbclick"
    // comes last.
    doubleClick(h, list->GetItemAt(2));
    EXPECT_EQ(only(w->notes, {L"itemclick", L"itemdbclick", L"itemselect"}),
              (Strings{L"itemclick:r2", L"itemselect:list", L"itemdbclick:r2"}));

    // A disabled row takes no selection.
    w->notes.clear();
    list->GetItemAt(1)->SetEnabled(false);
    click(h, list->GetItemAt(1));
    EXPECT_TRUE(only(w->notes, {L"itemclick", L"itemselect"}).empty());
    // Still r2, selected by the double click above.
    EXPECT_EQ(list->GetCurSel(), 2);
}

TEST_F(DuiTest, ListSelectionFollowsRemovalsAndInsertions) {
    auto* w = new TestWindow(L"gallery.xml");
    w->open();
    auto* list = w->get<CListUI>(L"list");
    // Drops the layout's own row, so the indexes below start at 0.
    list->RemoveAll();
    for (const wchar_t* n : {L"a", L"b", L"c", L"d", L"e"}) list->Add(textRow(n, n, n));
    Velmor::Dui::clearNotifyLog();
    list->SelectItem(2);  // c
    Velmor::Dui::clearNotifyLog();

    // One change to the list and the state expected after it. The steps build on one another: each
    // starts from the list the step before left, so their order matters. oldIndex is looked at
    // only where a notification is expected.
    struct Step {
        const char* what;
        std::function<void()> act;
        int cursel;
        const wchar_t* selectedName;
        int notifications;  // itemselect sent by the step
        LPARAM oldIndex;
    };
    // From a b c d e with c selected, the rows become: b c d e; z b c d e; z b y c d e; z b y c e;
    // then, with c removed, z b y e with e selected; z b y with y selected; and last z y with z
    // selected, because y is disabled. The selection keeps to its row, not its index, and only a
    // change of row is reported. The old index is then -1, since the old row is gone.
    const Step steps[] = {
        {"remove before", [&] { list->RemoveAt(0); }, 1, L"c", 0, 0},
        {"insert before", [&] { list->AddAt(textRow(L"z", L"z", L"z"), 0); }, 2, L"c", 0, 0},
        {"insert at", [&] { list->AddAt(textRow(L"y", L"y", L"y"), 2); }, 3, L"c", 0, 0},
        {"remove after", [&] { list->RemoveAt(4); }, 3, L"c", 0, 0},
        {"remove the selected: the row now there", [&] { list->RemoveAt(3); }, 3, L"e", 1, -1},
        {"remove the selected last: the one before", [&] { list->RemoveAt(3); }, 2, L"y", 1, -1},
        {"remove the selected, the next disabled: the one before",
         [&] {
             list->SelectItem(1);
             // Selecting row 1 sends a note of its own, which must not be counted with that of the
             // removal.
             Velmor::Dui::clearNotifyLog();
             list->GetItemAt(2)->SetEnabled(false);
             list->RemoveAt(1);
         },
         0, L"z", 1, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Velmor::Dui::clearNotifyLog();
        s.act();
        EXPECT_EQ(list->GetCurSel(), s.cursel);
        EXPECT_NE(list->GetItemAt(s.cursel), nullptr);
        // EXPECT_NE does not stop the test, so a missing row is skipped here before it is
        // dereferenced.
        if (!list->GetItemAt(s.cursel)) continue;
        EXPECT_EQ(list->GetItemAt(s.cursel)->GetName(), s.selectedName);
        auto* item = static_cast<IListItemUI*>(list->GetItemAt(s.cursel)->GetInterface(L"ListItem"));
        EXPECT_TRUE(item->IsSelected());
        EXPECT_EQ(static_cast<int>(notifyLog().size()), s.notifications);
        if (s.notifications) {
            EXPECT_EQ(notifyLog().back().wParam, static_cast<WPARAM>(s.cursel));
            EXPECT_EQ(notifyLog().back().lParam, s.oldIndex);
        }
        // Each row stores its own index, which has to be renumbered on every insertion and
        // removal.
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* row = static_cast<IListItemUI*>(list->GetItemAt(i)->GetInterface(L"ListItem"));
            EXPECT_EQ(row->GetIndex(), i);
        }
    }
    // Removing the only remaining selectable row leaves no selection.
    list->RemoveAll();
    list->Add(textRow(L"only", L"x", L"x"));
    list->SelectItem(0);
    Velmor::Dui::clearNotifyLog();
    list->RemoveAt(0);
    // With no row left to take over, the selection is -1 and, unlike when it moves to another row,
    // nothing is sent.
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_TRUE(notifyLog().empty());
    idle();
}

TEST_F(DuiTest, RemovedControlsLeaveTheTreeAtOnceAndDieAfterTheMessage) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open();
    idle();
    auto* list = w->get<CListUI>(L"list");
    CControlUI* cellButton = w->find(L"cell_button");
    CControlUI* row = w->find(L"row_container");
    // A second notifier that must not hear about a sender removed by the first.
    struct Second : INotifyUI {
        std::vector<std::wstring> heard;
        void Notify(TNotifyUI& m) override { heard.push_back(m.sType); }
    } second;
    // Registered after the window's own notifier, so its turn would come once the row is already
    // removed.
    w->GetPaintManager()->AddNotifier(&second);
    int liveBefore = 0;
    w->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"click" && msg.pSender == cellButton) {
            // Takes the clicked button out along with its row, while the button's click is still
            // being sent.
            list->Remove(row);
            // Counted after the removal and still including the row and its cells, as they are
            // deleted later; hence the count falls by exactly 4 once the loop has run.
            liveBefore = CControlUI::LiveCount();
            // Gone from look-ups at once, but still a valid object while the click runs.
            EXPECT_EQ(w->find(L"cell_button"), nullptr);
            EXPECT_EQ(msg.pSender->GetName(), L"cell_button");
        }
    };
    POINT p = centerOf(h, cellButton);
    press(h, p, true);
    Input::mouseButton(Input::Left, false, p);
    TestLoop::runUntilIdle();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(CControlUI::LiveCount(), liveBefore - 4) << "the row and its three cells are deleted";
    EXPECT_EQ(std::count(second.heard.begin(), second.heard.end(), L"click"), 0);
    // second lives on this function's stack, so the manager must let go of it before the test
    // returns.
    w->GetPaintManager()->RemoveNotifier(&second);
}

TEST_F(DuiTest, ControlTimersTickOnTheLoopClockUntilKilled) {
    struct Ticker : CControlUI {
        std::vector<WPARAM> ticks;
        void DoEvent(TEventUI& e) override {
            if (e.Type == UIEVENT_TIMER) ticks.push_back(e.wParam);
            CControlUI::DoEvent(e);
        }
    };
    auto* w = new TestWindow(L"gallery.xml");
    w->open();
    auto* t = new Ticker;
    static_cast<CContainerUI*>(w->find(L"status"))->Add(t);
    CPaintManagerUI* pm = w->GetPaintManager();
    ASSERT_TRUE(pm->SetTimer(t, 101, 200));
    // The timer runs every 200 ms: nothing at 199, the first tick at 200, then two more at 400 and
    // 600. Each tick carries the timer's id in wParam.
    Velmor::Platform::TestLoop::advance(199);
    EXPECT_TRUE(t->ticks.empty());
    Velmor::Platform::TestLoop::advance(1);
    EXPECT_EQ(t->ticks, std::vector<WPARAM>{101});
    Velmor::Platform::TestLoop::advance(400);
    EXPECT_EQ(t->ticks.size(), 3u);
    EXPECT_TRUE(pm->KillTimer(t, 101));
    Velmor::Platform::TestLoop::advance(1000);
    EXPECT_EQ(t->ticks.size(), 3u);
    // A removed control's timers go with it.
    ASSERT_TRUE(pm->SetTimer(t, 5, 50));
    EXPECT_EQ(Velmor::Dui::liveCounts().timers, 1);
    // Removing the control gives it up for deletion, so t is not used after this. The final
    // advance covers four periods of 50 ms, in which a timer left behind would fire for a control
    // that is gone.
    static_cast<CContainerUI*>(w->find(L"status"))->Remove(t);
    EXPECT_EQ(Velmor::Dui::liveCounts().timers, 0);
    Velmor::Platform::TestLoop::advance(200);
}
