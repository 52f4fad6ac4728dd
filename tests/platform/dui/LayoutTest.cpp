// The integer layout rules of the containers.

#include "DuiFixture.h"

#include "platform/dui/LayoutMath.h"
#include "platform/dui/UIAttribute.h"

#include <memory>

using Velmor::Dui::distributeSizes;
using Velmor::Dui::LayoutSlot;

namespace {
// Builds from XML text and hands ownership to the caller. The root must be a container, since the
// cast is not checked; a failed build is recorded as a test failure and gives a null pointer.
std::unique_ptr<CContainerUI> layout(const wchar_t* xml) {
    CDialogBuilder builder;
    CControlUI* c = builder.Create(xml);
    EXPECT_NE(c, nullptr) << builder.GetLastErrorMessage();
    return std::unique_ptr<CContainerUI>(static_cast<CContainerUI*>(c));
}

// Hidden and floating children are included, so an index here is the child's place in the
// document.
std::vector<RECT> positions(CContainerUI* c) {
    std::vector<RECT> out;
    for (int i = 0; i < c->GetCount(); ++i) out.push_back(c->GetItemAt(i)->GetPos());
    return out;
}

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A macro, so that a failure names the line in the test. It uses its first argument several times;
// pass only expressions without side effects.
#define EXPECT_RECT(r, l, t, rr, b) \
    EXPECT_TRUE(same((r), RECT{l, t, rr, b})) << (r).left << "," << (r).top << "," << (r).right << "," << (r).bottom
}  // namespace

TEST(LayoutMath, StretchingSlotsShareTheRestAndTheLastTakesTheRemainder) {
    // In a slot the first number is the fixed size, with 0 for one that stretches, followed by its
    // smallest and largest size.
    struct Case {
        const char* what;
        std::vector<LayoutSlot> slots;
        int space;
        std::vector<int> expect;
    };
    // In the first case 151 less the fixed 50 leaves 101: 50 each, and the last stretching slot
    // gets the odd 1. In the second the remainder goes to the third slot, since the fourth is
    // fixed. A share of 50 capped at 20 leaves 80 for the other; one raised to 70 leaves 30. A
    // fixed 80 in a space of 50 is not shrunk, and the stretching slot gets 0, not a negative
    // size.
    const Case cases[] = {
        {"fixed and equal shares", {{50, 0, 9999}, {0, 0, 9999}, {0, 0, 9999}}, 151, {50, 50, 51}},
        {"remainder to the last stretching slot", {{0, 0, 9999}, {0, 0, 9999}, {0, 0, 9999}, {30, 0, 9999}}, 130, {33, 33, 34, 30}},
        {"a max gives its share back", {{0, 0, 20}, {0, 0, 9999}}, 100, {20, 80}},
        {"a min takes more", {{0, 70, 9999}, {0, 0, 9999}}, 100, {70, 30}},
        {"no space left", {{80, 0, 9999}, {0, 0, 9999}}, 50, {80, 0}},
        {"fixed clamped by its own max", {{80, 0, 60}}, 100, {60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(distributeSizes(c.slots, c.space), c.expect);
    }
}

TEST_F(DuiTest, HorizontalLayoutPlacesFixedThenSharedWidthsWithPaddingAndInset) {
    auto h = layout(
        L"<HorizontalLayout inset='5,4,5,4' childpadding='3'>"
        L"<Control width='40'/><Control padding='2,1,2,1'/><Control height='10'/>"
        L"<Control visible='false' width='500'/><Control float='true' pos='7,8,17,28'/></HorizontalLayout>");
    h->SetPos(RECT{100, 50, 300, 90});
    std::vector<RECT> r = positions(h.get());
    // Content 190 wide: 40 fixed, 2x3 childpadding, 4 padding -> 140 shared by two: 70 and 70.
    EXPECT_RECT(r[0], 105, 54, 145, 86);
    // The first child ends at 145; 3 of child padding and 2 of its own bring this one to 150, and
    // 70 wide to 220. Its top and bottom padding of 1 narrow 54..86 to 55..85.
    EXPECT_RECT(r[1], 150, 55, 220, 85);
    // From 220, 2 of padding and 3 between children give 225, and 70 more reach the inset edge at
    // 295. The hidden 500 wide child takes neither room nor a gap.
    EXPECT_RECT(r[2], 225, 54, 295, 64);
    // The offset counts from the parent's outer corner at 100,50, not from inside the inset: 100 +
    // 7 = 107 and 50 + 8 = 58.
    EXPECT_RECT(r[4], 107, 58, 117, 78) << "a float child sits at pos relative to its parent";
}

TEST_F(DuiTest, VerticalLayoutIsTheSameTurnedAndScrollsWhenTooTall) {
    auto v = layout(L"<VerticalLayout childpadding='2'><Control height='20'/><Control/><Control height='30' width='50'/></VerticalLayout>");
    v->SetPos(RECT{0, 0, 100, 101});
    std::vector<RECT> r = positions(v.get());
    EXPECT_RECT(r[0], 0, 0, 100, 20);
    // Of the 101 high, two gaps take 4 and the fixed children 50, so 47 are left: 22 to 69.
    EXPECT_RECT(r[1], 0, 22, 100, 69);
    EXPECT_RECT(r[2], 0, 71, 50, 101);

    auto s = layout(L"<VerticalLayout vscrollbar='true'><Control height='60'/><Control height='60'/></VerticalLayout>");
    // Two children of 60 make 120 in a height of 100, hence a range of 20; scrolled by that much,
    // the second stands at 60 - 20 = 40.
    s->SetPos(RECT{0, 0, 100, 100});
    ASSERT_NE(s->GetVerticalScrollBar(), nullptr);
    EXPECT_TRUE(s->GetVerticalScrollBar()->IsVisible());
    EXPECT_EQ(s->GetScrollRange().cy, 20);
    // The bar takes its width away from the children instead of covering them.
    EXPECT_EQ(s->GetItemAt(0)->GetPos().right, 100 - s->GetVerticalScrollBar()->GetFixedWidth());
    s->SetScrollPos(SIZE{0, 50});
    EXPECT_EQ(s->GetScrollPos().cy, 20) << "clamped to the range";
    EXPECT_EQ(s->GetItemAt(1)->GetPos().top, 40);
    // Shrinking the content hides the bar and resets the position.
    s->GetItemAt(1)->SetVisible(false);
    // The rectangle is the same as before; setting it again makes the layout run anew with only 60
    // of content.
    s->SetPos(RECT{0, 0, 100, 100});
    EXPECT_FALSE(s->GetVerticalScrollBar()->IsVisible());
    EXPECT_EQ(s->GetScrollPos().cy, 0);
    EXPECT_EQ(s->GetItemAt(0)->GetPos().right, 100);
}

TEST_F(DuiTest, TabLayoutShowsOnlyTheSelectedPage) {
    auto t = layout(L"<TabLayout selectedid='1' inset='1,1,1,1'><Control name='a'/><Control name='b'/><Control name='c'/></TabLayout>");
    auto* tab = static_cast<CTabLayoutUI*>(t.get());
    EXPECT_EQ(tab->GetCurSel(), 1);
    t->SetPos(RECT{0, 0, 50, 40});
    EXPECT_FALSE(t->GetItemAt(0)->IsVisible());
    EXPECT_TRUE(t->GetItemAt(1)->IsVisible());
    EXPECT_RECT(t->GetItemAt(1)->GetPos(), 1, 1, 49, 39);
    tab->SelectItem(2);
    EXPECT_FALSE(t->GetItemAt(1)->IsVisible());
    EXPECT_TRUE(t->GetItemAt(2)->IsVisible());
    // The selected page is also the last one. With it gone the selection falls back to index 1,
    // and that page, hidden by the earlier change, must be shown again.
    t->RemoveAt(2);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_TRUE(t->GetItemAt(1)->IsVisible());
}

TEST_F(DuiTest, WindowLayoutFollowsTheClientAreaAndGeometryChanges) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open(20, 30);
    RECT rc;
    GetWindowRect(h, &rc);
    // The window was opened at size zero; 640 by 480 comes from the layout, so the right edge is
    // 20 + 640 and the bottom 30 + 480.
    EXPECT_RECT(rc, 20, 30, 660, 510) << "the layout's size, keeping the position";
    idle();
    CControlUI* root = w->GetPaintManager()->GetRoot();
    EXPECT_RECT(root->GetPos(), 0, 0, 640, 480);
    CControlUI* left = w->find(L"left");
    CControlUI* right = w->find(L"right");
    EXPECT_RECT(left->GetPos(), 10, 40, 270, 470);
    EXPECT_RECT(right->GetPos(), 280, 40, 630, 470);
    // A changed fixed width lays the parent out again before the next paint.
    left->SetFixedWidth(200);
    idle();
    // Left starts at 10, is now 200 wide, and the gap of 10 between the two stays: 220.
    EXPECT_EQ(right->GetPos().left, 220);
    // Rows take the list's width; text columns follow the header.
    auto* list = w->get<CListUI>(L"list");
    CControlUI* row = list->GetItemAt(0);
    // Copied by value, though the list's inner body could move later; rows are placed against this
    // body, not against the outer list.
    const RECT body = list->GetList()->GetPos();
    EXPECT_EQ(row->GetPos().left, body.left);
    EXPECT_EQ(row->GetFixedHeight(), 26);
    EXPECT_EQ(list->GetListInfo()->nColumns, 3);
    EXPECT_EQ(list->GetListInfo()->rcColumn[0].right - list->GetListInfo()->rcColumn[0].left, 90);
    // Resizing the window lays everything out again.
    MoveWindow(h, 20, 30, 700, 500, TRUE);
    idle();
    EXPECT_RECT(root->GetPos(), 0, 0, 700, 500);
}

TEST_F(DuiTest, DraggingAHeaderEdgeResizesTheColumnAndUpdatesTheList) {
    // Counts the update requests and still passes them on; without the base call the list would
    // not follow the new column width.
    struct CountingList : CListUI {
        int updates = 0;
        void NeedUpdate() override {
            ++updates;
            CListUI::NeedUpdate();
        }
    };
    struct Factory : IDialogBuilderCallback {
        CControlUI* CreateControl(LPCTSTR c) override {
            return Velmor::Dui::equalsNoCase(c, L"CountingList") ? new CountingList : nullptr;
        }
    };
    CPaintManagerUI::SetResourceZip(L"");
    CPaintManagerUI::SetResourcePath(tempSkinFolder().c_str());
    writeSkinFile(L"header.xml",
                  "<Window size='300,200'><CountingList name='l'><ListHeader height='20'>"
                  "<ListHeaderItem name='a' width='100' sepwidth='4'/>"
                  "<ListHeaderItem name='b' width='100' dragable='false'/>"
                  "<ListHeaderItem name='c' text='Price' align='left' textcolor='#FF333333' pushedtextcolor='#FF0000FF'/>"
                  "</ListHeader></CountingList></Window>");
    // The tag CountingList is unknown to the library, so the window's own CreateControl has to
    // supply it, here through the factory.
    struct Wnd : TestWindow {
        using TestWindow::TestWindow;
        Factory f;
        CControlUI* CreateControl(LPCTSTR c) override { return f.CreateControl(c); }
    };
    auto* w = new Wnd(L"header.xml");
    HWND h = w->open(0, 0);
    idle();
    auto* list = w->get<CountingList>(L"l");
    ASSERT_NE(list, nullptr);
    auto* a = static_cast<CListHeaderItemUI*>(w->find(L"a"));
    auto* b = static_cast<CListHeaderItemUI*>(w->find(L"b"));
    EXPECT_TRUE(a->IsDragable());
    EXPECT_FALSE(b->IsDragable());
    // Building and first layout may already have asked for updates; only those of the drag are to
    // count.
    list->updates = 0;
    // With sepwidth 4 the grip is the last 4 pixels of the item, and 2 from the right edge is its
    // middle: 98 for a 100 wide column. Height 10 is the middle of the 20 high header.
    POINT edge{a->GetPos().right - 2, 10};
    ClientToScreen(h, &edge);
    press(h, edge, true);
    // Press, move and release are separate steps with the loop run after each, so the header sees
    // a real drag. Moving by 30 turns 100 into 130, and the next column starts there.
    moveTo(POINT{edge.x + 30, edge.y});
    press(h, POINT{edge.x + 30, edge.y}, false);
    EXPECT_EQ(a->GetFixedWidth(), 130);
    EXPECT_GT(list->updates, 0);
    EXPECT_EQ(list->GetListInfo()->rcColumn[1].left, 130);
    // The non-draggable edge does not move.
    POINT bEdge{b->GetPos().right - 2, 10};
    ClientToScreen(h, &bEdge);
    press(h, bEdge, true);
    moveTo(POINT{bEdge.x + 30, bEdge.y});
    press(h, POINT{bEdge.x + 30, bEdge.y}, false);
    // Unchanged at 100, but the press still gave b the focus, which the last check of this test
    // relies on.
    EXPECT_EQ(b->GetFixedWidth(), 100);
    // A title looks pressed while held but is not a command.
    auto* c = static_cast<CListHeaderItemUI*>(w->find(L"c"));
    EXPECT_EQ(c->GetTextStyle() & (DT_CENTER | DT_RIGHT), 0u) << "align='left'";
    // The drags left notes of their own; from here only the click on c counts.
    w->notes.clear();
    click(h, c);
    EXPECT_EQ(w->notes, std::vector<std::wstring>{L"killfocus:b"}) << "focus moves from b, and c sends no click";
}

// Columns wider than the list keep their widths: the header and the rows scroll across
// together under a bar along the bottom, which reaches exactly the last column (less the
// vertical bar's width once the rows need one), follows a drag, a press beside its thumb and
// the wheel, and goes when the list is wide enough again.
TEST_F(DuiTest, ColumnsWiderThanTheListScrollAcrossWithTheRows) {
    CPaintManagerUI::SetResourceZip(L"");
    CPaintManagerUI::SetResourcePath(tempSkinFolder().c_str());
    writeSkinFile(L"wide.xml",
                  "<Window size='300,200'><List name='l'><ListHeader height='20'>"
                  "<ListHeaderItem name='a' width='100'/><ListHeaderItem name='b' width='100'/>"
                  "<ListHeaderItem name='c' width='100'/><ListHeaderItem name='d' width='100'/>"
                  "</ListHeader></List></Window>");
    auto* w = new TestWindow(L"wide.xml");
    HWND h = w->open(0, 0);
    idle();
    auto* list = w->get<CListUI>(L"l");
    ASSERT_NE(list, nullptr);
    // Each Add hands the new control to its parent, so the list owns the whole row. The returned
    // pointer to the cells is valid only while that row stays in the list.
    auto addRow = [&] {
        auto* row = new CListContainerElementUI;
        row->SetFixedHeight(30);
        auto* cells = new CHorizontalLayoutUI;
        for (int i = 0; i < 4; ++i) {
            auto* cell = new CLabelUI;
            cell->SetFixedWidth(100);
            cell->SetText(std::to_wstring(i).c_str());
            cells->Add(cell);
        }
        row->Add(cells);
        list->Add(row);
        return cells;
    };
    CContainerUI* first = addRow();
    idle();
    CScrollBarUI* bar = list->GetHorizontalScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_RECT(bar->GetPos(), 0, 190, 300, 200);
    // Four columns of 100 in a list 300 wide leave 100 to scroll.
    EXPECT_EQ(list->GetScrollRange().cx, 100);
    EXPECT_EQ(list->GetList()->GetPos().bottom, 190) << "the rows stand above the bar";
    EXPECT_EQ(first->GetItemAt(3)->GetPos().right, 400) << "the last cell keeps its width";
    EXPECT_EQ(w->find(L"d")->GetPos().right, 400);

    // Dragged to the end: the last column's right edge is the list's.
    const RECT thumb = bar->GetThumbRect();
    // The bar covers 190 to 200, so 195 is its middle; the grip is the centre of the thumb.
    POINT grip{(thumb.left + thumb.right) / 2, 195};
    ClientToScreen(h, &grip);
    press(h, grip, true);
    // Farther than the track is long, so the position must stop at the end of the range, 100,
    // which brings the last right edge from 400 to 300.
    moveTo(POINT{grip.x + 300, grip.y});
    press(h, POINT{grip.x + 300, grip.y}, false);
    EXPECT_EQ(list->GetScrollPos().cx, 100);
    EXPECT_EQ(w->find(L"d")->GetPos().right, 300);
    EXPECT_EQ(first->GetItemAt(3)->GetPos().right, 300);
    EXPECT_EQ(list->GetListInfo()->rcColumn[3].right, 300);
    // A press left of the thumb goes back a page; the wheel over the bar moves across.
    POINT start{2, 195};
    ClientToScreen(h, &start);
    press(h, start, true);
    press(h, start, false);
    EXPECT_EQ(list->GetScrollPos().cx, 0);
    EXPECT_EQ(first->GetItemAt(0)->GetPos().left, 0);
    // A negative turn goes towards the end, that is to the right, by one line. The header and the
    // position must agree, so column a starts at minus that amount.
    Input::mouseWheel(-120, start);
    idle();
    EXPECT_EQ(list->GetScrollPos().cx, bar->GetLineSize());
    EXPECT_EQ(w->find(L"a")->GetPos().left, -bar->GetLineSize());

    // Rows enough for the vertical bar: the columns reach past it no more.
    for (int i = 0; i < 10; ++i) addRow();
    idle();
    ASSERT_TRUE(list->GetList()->GetVerticalScrollBar()->IsVisible());
    // The vertical bar covers part of the width, so the range grows by just that much and the last
    // column can still be brought fully into view.
    EXPECT_EQ(list->GetScrollRange().cx, 100 + list->GetList()->GetVerticalScrollBar()->GetFixedWidth());

    // Wide enough: no bar, nothing scrolled.
    MoveWindow(h, 0, 0, 500, 200, TRUE);
    idle();
    // The bar is hidden, not deleted, so the pointer taken earlier still holds. The 400 of columns
    // fit into 500 even beside the vertical bar.
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(list->GetScrollPos().cx, 0);
    EXPECT_EQ(w->find(L"a")->GetPos().left, 0);
    // The rows get back the 10 pixels the bar had taken at the bottom.
    EXPECT_EQ(list->GetList()->GetPos().bottom, 200);
}
