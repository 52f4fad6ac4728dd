// The program's own controls: the factory's names, and what each one tells its window.
#include "AppWindowFixture.h"

#include <algorithm>
#include <vector>

#include "app/controls/CComboUIEx.h"
#include "app/controls/CEditUIEx.h"
#include "app/controls/CGifUI.h"
#include "app/controls/CustomControls.h"
#include "app/controls/CListUIEx.h"
#include "app/controls/CSliderUIEx.h"
#include "app/controls/CButtonUIEx.h"
#include "app/controls/UIContainerExBase.h"
#include "chart/ui/PointerArrival.h"
#include "platform/win32/MessageLoopClock.h"

using namespace Velmor::Platform;

namespace {

// Several tests rest on these numbers. The cells start at width 10, unlike any column, so a width
// of 50 or 70 can only have come from the header. Row0 has two cells and row1 one, against three
// columns, and row1 is disabled. The slider's 210 pixels less its 10 pixel thumb leave 200 of
// travel.
const char kLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,420">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <VQButton name="vqbtn" height="30" text="b"/>
    <VQOption name="vqopt" height="24" text="o"/>
    <VQHorizontalLayout name="hori" height="30" bkcolor="#FFEEEEEE"/>
    <HorizontalLayout height="20">
      <SliderEx name="slider" width="210" min="0" max="20" thumbsize="10,10"/>
    </HorizontalLayout>
    <VQListEx name="vqlistorder" height="120">
      <ListHeader height="20">
        <ListHeaderItem name="h0" width="50" dragable="true"/>
        <ListHeaderItem name="h1" width="70" dragable="true"/>
        <ListHeaderItem name="h2" width="30"/>
      </ListHeader>
      <VQListContainerElementEx name="row0" height="26">
        <HorizontalLayout name="order"><Label name="c0" width="10"/><Label name="c1" width="10"/></HorizontalLayout>
      </VQListContainerElementEx>
      <VQListContainerElementEx name="row1" height="26" enabled="false">
        <HorizontalLayout name="order"><Label name="d0" width="10"/></HorizontalLayout>
      </VQListContainerElementEx>
    </VQListEx>
    <ComboEx name="combo" height="22">
      <ListLabelElement text="a"/><ListLabelElement text="b"/><ListLabelElement text="c"/>
    </ComboEx>
    <EditEx name="edit" height="24"/>
    <CGifUI name="gif" width="30" height="24"/>
  </VerticalLayout>
</Window>)";

// Gives each test a newly opened window built from the layout above. The window object cannot be
// deleted from here, its destructor being protected; the base TearDown destroys its HWND and then
// checks that nothing stayed alive.
class CustomControlsTest : public AppWindowTest {
protected:
    void SetUp() override {
        // Has to come first: it makes the skin folder the layout is written into. The layout in
        // turn must be on disk before open(), which builds the window from it.
        AppWindowTest::SetUp();
        writeLayout(L"controls.xml", kLayout);
        w = new ProbeWindow(L"controls.xml", L"VelmorControlsProbe");
        ASSERT_NE(w->open(), nullptr);
        h = w->GetHWND();
    }
    // Matches the whole note, type and sender together, so the same event from another control is
    // not counted.
    int count(const std::wstring& note) const { return static_cast<int>(std::count(w->notes.begin(), w->notes.end(), note)); }
    ProbeWindow* w = nullptr;
    HWND h = nullptr;
};

// Needs no window, hence a plain TEST: the factory is called directly, and each control it makes
// belongs to the caller, who deletes it. GetClass names the library class underneath, which shows
// what the control is built on.
TEST(CustomControlFactory, MakesTheProgramsClassesByNameWhateverTheCaseAndNothingElse) {
    struct Case {
        const wchar_t* name;
        const wchar_t* libraryClass;  // what the made control is built on
    };
    const Case cases[] = {
        {L"VQList", L"ListUI"},           {L"vqlistex", L"ListUI"},       {L"VQListContainerElementEx", L"ListContainerElementUI"},
        {L"SLIDEREX", L"SliderUI"},       {L"VQButton", L"ButtonUI"},     {L"VQOption", L"OptionUI"},
        {L"CGifUI", L"GifUI"},            {L"EditEx", L"EditUI"},         {L"LabelEx", L"LabelUI"},
        {L"ButtonEx", L"ButtonUI"},       {L"ComboEx", L"ComboUI"},       {L"VQHorizontalLayout", L"HorizontalLayoutUI"},
    };
    for (const Case& c : cases) {
        CControlUI* made = createCustomControl(c.name);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_STREQ(made->GetClass(), c.libraryClass) << c.name;
        delete made;
    }
    // A name must match in full: one with letters added to VQList and one with its last letter
    // missing both give null, as does a plain library name.
    for (const wchar_t* unknown : {L"Button", L"VQListExtra", L"", L"VQLis"})
        EXPECT_EQ(createCustomControl(unknown), nullptr) << unknown;
    EXPECT_EQ(createCustomControl(nullptr), nullptr);
}

TEST_F(CustomControlsTest, ButtonsOptionsAndRowsTellThePointerComingAndGoing) {
    moveTo(centerOf(h, w->get<CControlUI>(L"vqbtn")));
    moveTo(centerOf(h, w->get<CControlUI>(L"vqopt")));
    moveTo(centerOf(h, w->get<CControlUI>(L"hori")));
    // Pressing moves the pointer to this same point again, which must not count as a second
    // entering. The later move to the slider is what gives the row its one leave.
    POINT hori = centerOf(h, w->get<CControlUI>(L"hori"));
    press(hori, true);
    press(hori, false);
    moveTo(centerOf(h, w->get<CControlUI>(L"slider")));
    EXPECT_EQ(count(L"mouseenter:vqbtn"), 1);
    EXPECT_EQ(count(L"mouseleave:vqbtn"), 1);
    EXPECT_EQ(count(L"mouseenter:vqopt"), 1);
    EXPECT_EQ(count(L"mouseleave:vqopt"), 1);
    EXPECT_EQ(count(L"mouseenter:hori"), 1);
    EXPECT_EQ(count(L"mouseleave:hori"), 1);
    EXPECT_EQ(count(L"clickonHori:hori"), 1);
    // The window decides the cursor: each of them asks it.
    EXPECT_GE(count(L"setcursor:vqbtn"), 1);
    EXPECT_GE(count(L"setcursor:hori"), 1);
}

// A popup that goes by Esc with the pointer resting on it gives the button under it the
// pointer back without the pointer moving: that is no entering, so a popup that opens on
// "mouseenter" does not come back by itself. Moving off and back is one again, and so is coming
// back to the same place after a popup that went without noting it (the pointer left it).
TEST_F(CustomControlsTest, ThePointerGivenBackByAGoingPopupIsNoEntering) {
    const POINT at = centerOf(h, w->get<CControlUI>(L"vqbtn"));
    moveTo(at);
    ASSERT_EQ(count(L"mouseenter:vqbtn"), 1);
    // Opens a popup of 60 by 40 whose corner lies 20 left of and 10 above the point, so the point
    // falls inside it. The popup records its own notifications, so the counts on `w` stay those of
    // the button below.
    const auto cover = [&] {
        auto* popup = new ProbeWindow(L"controls.xml", L"VelmorControlsCover");
        HWND p = popup->open();
        ::MoveWindow(p, at.x - 20, at.y - 10, 60, 40, TRUE);
        moveTo(at);  // the same place, over the popup now
        return p;
    };
    HWND popup = cover();
    EXPECT_EQ(count(L"mouseleave:vqbtn"), 1);
    // Has to be said while the popup still exists and the pointer rests on it; this call is the
    // only difference from the second round below, where the same return counts as an entering.
    PointerArrival::popupGoing(popup);
    ::DestroyWindow(popup);
    idle();
    moveTo(at);  // the same place, over the button again
    EXPECT_EQ(count(L"mouseenter:vqbtn"), 1) << "the pointer did not move";
    moveTo(centerOf(h, w->get<CControlUI>(L"vqopt")));
    moveTo(at);
    EXPECT_EQ(count(L"mouseenter:vqbtn"), 2);
    // Here the popup is destroyed without popupGoing, so the unmoved pointer counts as arriving
    // anew: the count goes from 2 to 3.
    popup = cover();
    ::DestroyWindow(popup);
    idle();
    moveTo(at);
    EXPECT_EQ(count(L"mouseenter:vqbtn"), 3);
}

TEST_F(CustomControlsTest, DraggingTheSliderReportsEachDistinctValueOnceAndTheRelease) {
    auto* slider = w->get<CSliderUIEx>(L"slider");
    ASSERT_NE(slider, nullptr);
    const RECT rc = slider->GetPos();
    // Turns an x in the window's client area into a screen point at the slider's middle height, as
    // the input helpers take screen points.
    auto at = [&](int x) {
        POINT p{x, (rc.top + rc.bottom) / 2};
        ClientToScreen(h, &p);
        return p;
    };
    // 200 pixels of travel for 20 steps: 10 pixels a value.
    press(at(rc.left + 5), true);  // value 0
    // Drops whatever the press itself reported, so the counts below cover the drag alone.
    w->notes.clear();
    std::vector<int> seen;
    // An offset of 5 is value 0, so 35 is 30 pixels further and gives 3. One or two pixels more
    // stay within that step, 75 gives 7, and its repeat changes nothing.
    for (int x : {rc.left + 35, rc.left + 36, rc.left + 37, rc.left + 75, rc.left + 75, rc.left + 5}) {
        moveTo(at(x));
        seen.push_back(slider->GetValue());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 3, 3, 7, 7, 0}));
    EXPECT_EQ(count(L"valuechanged:slider"), 3) << "3, 7 and back to 0";
    // Released at value 0, where the drag already was, so this fourth report comes from the
    // release and not from a change of value.
    press(at(rc.left + 5), false);
    EXPECT_EQ(count(L"valuechanged:slider"), 4) << "the release reports too";
    // From code, nothing is said.
    slider->SetValue(12);
    idle();
    EXPECT_EQ(count(L"valuechanged:slider"), 4);
}

TEST_F(CustomControlsTest, RowPressesBecomeItemNotificationsOnlyOnEnabledRows) {
    CControlUI* row0 = w->get<CControlUI>(L"row0");
    CControlUI* row1 = w->get<CControlUI>(L"row1");
    ASSERT_NE(row0, nullptr);
    ASSERT_NE(row1, nullptr);
    const POINT p0 = centerOf(h, row0);
    // The right button selects the row and reports the click just as a row press should; the
    // disabled row is tried with the left one.
    press(p0, true, true);  // right button
    press(p0, false, true);
    EXPECT_EQ(count(L"itemclick:row0"), 1);
    auto* list = w->get<CListUIEx>(L"vqlistorder");
    EXPECT_EQ(list->GetCurSel(), 0) << "the pressed row is selected";
    const POINT p1 = centerOf(h, row1);
    press(p1, true);
    press(p1, false);
    EXPECT_EQ(count(L"itemclick:row1"), 0) << "a disabled row stays silent";
    // Still the first row: the press on the disabled row did not move the selection either.
    EXPECT_EQ(list->GetCurSel(), 0);
}

TEST_F(CustomControlsTest, OrderRowsFollowTheHeaderAndKeepCellsTheyLack) {
    auto* list = w->get<CListUIEx>(L"vqlistorder");
    // The widths are copied during layout, so an update is requested and the loop run before they
    // are read.
    list->NeedUpdate();
    idle();
    EXPECT_EQ(w->get<CControlUI>(L"c0")->GetFixedWidth(), 50);
    EXPECT_EQ(w->get<CControlUI>(L"c1")->GetFixedWidth(), 70);
    // This row has a single cell: it takes the first column's 50, and the two columns without a
    // cell are passed over.
    EXPECT_EQ(w->get<CControlUI>(L"d0")->GetFixedWidth(), 50);
    // A column border dragged: the cells follow on the next layout update.
    w->get<CControlUI>(L"h1")->SetFixedWidth(90);
    list->NeedUpdate();
    idle();
    EXPECT_EQ(w->get<CControlUI>(L"c1")->GetFixedWidth(), 90);
}

// Selecting the current item again succeeds but reports nothing, and a negative index is refused
// without a report. Four calls therefore leave two notifications.
TEST_F(CustomControlsTest, TheComboReportsEachRealSelectionChangeWithBothIndexes) {
    auto* combo = w->get<CComboUIEx>(L"combo");
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->SelectItem(1, false));
    EXPECT_TRUE(combo->SelectItem(1, false));
    EXPECT_TRUE(combo->SelectItem(9, false));  // past the end: the last
    EXPECT_FALSE(combo->SelectItem(-1, false));
    std::vector<std::pair<WPARAM, LPARAM>> selects;
    for (const TNotifyUI& n : w->notifications)
        if (n.sType == L"itemselect") selects.push_back({n.wParam, n.lParam});
    // wParam is the new index and lParam the one before: first 1 after -1 (nothing selected), then
    // 2 after 1, since index 9 was cut to the last of three items.
    EXPECT_EQ(selects, (std::vector<std::pair<WPARAM, LPARAM>>{{1, static_cast<LPARAM>(-1)}, {2, 1}}));
}

TEST_F(CustomControlsTest, TheEditGivesItsSelectionOnlyWhileTyped) {
    auto* edit = w->get<CEditUIEx>(L"edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getSelection(), 0u);
    edit->SetText(L"12345");
    // A click puts the edit into typing; before it the selection reads as 0.
    const POINT p = centerOf(h, edit);
    press(p, true);
    press(p, false);
    ASSERT_TRUE(edit->IsTyping());
    edit->SetSel(1, 4);
    // The start is in the low word and the end in the high word: 1 and 4 give 4 * 65536 + 1 =
    // 262145.
    EXPECT_EQ(edit->getSelection(), static_cast<DWORD>(1 | (4 << 16)));
}

TEST_F(CustomControlsTest, TheLoadingImagePlaysItsFramesEvery200MsUntilStopped) {
    // Switched only after SetUp has built the window from the test's own folder; the picture is to
    // come from the program's skin archive.
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath().c_str());
    auto* gif = w->get<CGifUI>(L"gif");
    ASSERT_NE(gif, nullptr);
    gif->play();
    ASSERT_GT(gif->frameCount(), 1) << "the skin's loading picture is animated";
    EXPECT_EQ(gif->currentFrame(), 0);
    TestLoop::advance(CGifUI::kFrameMs);
    EXPECT_EQ(gif->currentFrame(), 1);
    // One step is already done, so frameCount - 1 more make a full round: with 8 frames, 1 + 7
    // steps end on frame 0.
    TestLoop::advance(CGifUI::kFrameMs * (gif->frameCount() - 1));
    EXPECT_EQ(gif->currentFrame(), 0) << "it wraps round";
    gif->stop();
    TestLoop::advance(CGifUI::kFrameMs * 3);
    EXPECT_EQ(gif->currentFrame(), 0) << "stopped";
    EXPECT_FALSE(gif->isPlaying());
}

// A pane built into its window from a layout of its own, with the program's controls.
class Pane : public UIContainerExBase {
public:
    using UIContainerExBase::UIContainerExBase;
    // Builds twice on purpose: the second call must also return true, yet add nothing, which the
    // child count of 1 in the test confirms.
    void DoInit() override { built = buildLayout(L"pane.xml") && buildLayout(L"pane.xml"); }
    bool built = false;
};

TEST_F(CustomControlsTest, APaneBuildsItsLayoutOnceWithTheProgramsControls) {
    // Written before the pane is added, because DoInit reads it once the pane joins the window.
    writeLayout(L"pane.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<HorizontalLayout height="30"><VQButton name="pane_btn" width="60"/><Label name="pane_label"/></HorizontalLayout>)");
    auto* pane = new Pane(w, w->GetPaintManager());
    static_cast<CContainerUI*>(w->get<CControlUI>(L"root"))->Add(pane);
    idle();
    EXPECT_TRUE(pane->built);
    EXPECT_EQ(pane->GetCount(), 1) << "built once";
    // Looked up through the window, not the pane: controls a pane builds can be found by name in
    // its owner's paint manager.
    EXPECT_NE(w->get<CButtonUIEx>(L"pane_btn"), nullptr) << "the owner's factory made the program's button";
    EXPECT_FALSE(pane->isActive());
    bool handled = false;
    EXPECT_EQ(pane->MessageHandler(WM_KEYDOWN, VK_ESCAPE, 0, handled), 0);
    EXPECT_FALSE(handled) << "the base pane leaves messages alone";
}

}  // namespace
