// The row operations every order list shares, on a small list of its own: the alert row stays
// last and alone when there is nothing to show, at most twenty rows are filled and reused, the
// header drags only while rows show, cells take their header's width, and the cancel click
// goes through only for a row that is not cancelling already.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "rest/requests/RequestKind.h"
#include "ui/spot/OrderListRows.h"

using namespace Velmor::Platform;

namespace {

const wchar_t kListLayout[] = LR"(<Window size="600,700"><VerticalLayout bkcolor="#FFFFFFFF">
  <VQListEx name="vqlistorder">
    <ListHeader height="24">
      <ListHeaderItem name="lhi_cancel" width="60"/>
      <ListHeaderItem name="lhi_status" width="90"/>
      <ListHeaderItem name="lhi_price" width="80" visible="false"/>
    </ListHeader>
  </VQListEx></VerticalLayout></Window>)";

// Cells outside an "order" container, so that only the rows' own width rule sizes them.
const wchar_t kItemLayout[] = LR"(<VQListContainerElementEx><HorizontalLayout name="cells">
  <Button name="button_cancel" width="40" text="撤销"/>
  <Label name="label_status" width="50"/>
  <Label name="label_price" width="70"/>
</HorizontalLayout></VQListContainerElementEx>)";

class RowsWindow : public OWindowImplBase {
public:
    RowsWindow()
        : rows(kItemLayout, {{L"button_cancel", L"lhi_cancel"}, {L"label_status", L"lhi_status"},
                             {L"label_price", L"lhi_price"}}) {}

    void InitWindow() override {
        ASSERT_TRUE(rows.attach(*this));
        rows.addAlertRow();
    }
    void Notify(TNotifyUI& msg) override {
        std::wstring id;
        if (rows.takeCancelClick(msg, L"button_cancel", L"label_status", id)) {
            cancelled.push_back(id);
            rows.clearSelection();
        }
    }
    // Record i reads status[i]; its id is "id<i>".
    void show(const std::vector<std::wstring>& status) {
        rows.refresh(static_cast<int>(status.size()), [&](int row, int index) {
            OrderListRows::setText(rows.cell(row, L"label_status"), status[index]);
            CControlUI* button = rows.cell(row, L"button_cancel");
            button->SetUserData((L"id" + std::to_wstring(index)).c_str());
        });
        GetPaintManager()->UpdateLayout();
    }
    bool visible(int item) { return rows.list()->GetItemAt(item)->IsVisible(); }

    OrderListRows rows;
    std::vector<std::wstring> cancelled;

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorRowsProbe"; }
    CDuiString GetSkinFile() override { return kListLayout; }
};

class OrderListRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLoopClock::useVirtualTime(1000000);
        w = new RowsWindow;
        w->Create(nullptr, L"RowsProbe", 0x96C80000, 0, 0, 0, 600, 700);
        w->ShowWindow(true, false);
        TestLoop::runUntilIdle();
    }
    void TearDown() override {
        DestroyWindow(w->GetHWND());
        TestLoop::runUntilIdle();
        EXPECT_EQ(CControlUI::LiveCount(), 0) << "rows leaked";
    }
    static std::vector<std::wstring> statuses(int n, const wchar_t* text = L"未成交") {
        return std::vector<std::wstring>(static_cast<size_t>(n), text);
    }
    bool dragable() {
        auto* item = dynamic_cast<CListHeaderItemUI*>(w->rows.list()->GetHeader()->GetItemAt(0));
        return item->IsDragable();
    }
    void click(CControlUI* c) {
        const RECT& rc = c->GetPos();
        Headless::click(w->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        TestLoop::runUntilIdle();
    }
    RowsWindow* w = nullptr;
};

TEST_F(OrderListRowsTest, AnEmptyModelShowsOnlyTheAlertRowAndTheHeaderStaysPut) {
    w->show({});
    CListUI* list = w->rows.list();
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_TRUE(w->visible(0));
    EXPECT_EQ(Velmor::Dui::findControl(w->GetHWND(), L"alert_label")->GetText(), L"暂无数据");
    EXPECT_FALSE(dragable());
}

TEST_F(OrderListRowsTest, AtMostTwentyRowsAreFilledAndTheAlertRowStaysLast) {
    // The first record on a fresh list: its row goes before the alert row.
    w->show(statuses(1));
    CListUI* list = w->rows.list();
    ASSERT_EQ(list->GetCount(), 2);
    auto* last = dynamic_cast<CContainerUI*>(list->GetItemAt(1));
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->FindSubControl(L"alert_label"), nullptr) << "the alert row stays last";
    EXPECT_TRUE(w->visible(0));
    EXPECT_FALSE(w->visible(1));

    // 25 records: twenty rows, no alert, a draggable header.
    w->show(statuses(25));
    EXPECT_EQ(list->GetCount(), OrderListRows::kMaxRows + 1);
    for (int i = 0; i < OrderListRows::kMaxRows; ++i) EXPECT_TRUE(w->visible(i)) << i;
    EXPECT_FALSE(w->visible(OrderListRows::kMaxRows));
    EXPECT_EQ(w->rows.shownRows(), 20);
    EXPECT_TRUE(dragable());
    EXPECT_EQ(list->GetItemAt(19)->GetFixedHeight(), OrderListRows::kItemHeight);

    // Shrinking to 5 and then 3 hides the rows below and keeps them for later.
    w->show(statuses(5));
    w->show(statuses(3));
    EXPECT_EQ(list->GetCount(), OrderListRows::kMaxRows + 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w->visible(i)) << i;
    for (int i = 3; i <= OrderListRows::kMaxRows; ++i) EXPECT_FALSE(w->visible(i)) << i;
    EXPECT_FALSE(w->rows.isShown(3));

    // And back to nothing.
    w->show({});
    for (int i = 0; i < OrderListRows::kMaxRows; ++i) EXPECT_FALSE(w->visible(i)) << i;
    EXPECT_TRUE(w->visible(OrderListRows::kMaxRows));
    EXPECT_FALSE(dragable());
}

TEST_F(OrderListRowsTest, CellsTakeTheirHeadersWidthUnlessItHasNone) {
    w->show(statuses(2));
    EXPECT_EQ(w->rows.cell(1, L"button_cancel")->GetFixedWidth(), 60);
    EXPECT_EQ(w->rows.cell(1, L"label_status")->GetFixedWidth(), 90);
    EXPECT_EQ(w->rows.cell(1, L"label_price")->GetFixedWidth(), 70);  // a header with no width now
    EXPECT_EQ(w->rows.cell(1, L"no_such_cell"), nullptr);
    EXPECT_EQ(w->rows.cell(7, L"label_status"), nullptr);  // never built
}

TEST_F(OrderListRowsTest, TheCancelClickGoesThroughOnlyForARowThatIsNotCancellingAlready) {
    w->show(statuses(3));
    click(w->rows.cell(1, L"button_cancel"));
    EXPECT_EQ(w->cancelled, std::vector<std::wstring>{L"id1"});
    EXPECT_EQ(w->rows.list()->GetCurSel(), -1) << "the selection is cleared after the click";

    // A row whose status reads a cancel text, or whose button is disabled, sends nothing.
    for (const wchar_t* text : {L"撤销中...", L"撤销失败", L"撤销完成"}) {
        OrderListRows::setText(w->rows.cell(1, L"label_status"), text);
        click(w->rows.cell(1, L"button_cancel"));
        EXPECT_EQ(w->cancelled.size(), 1u) << text;
        EXPECT_EQ(w->rows.list()->GetCurSel(), 1) << "the row is still selected by the click";
        w->rows.clearSelection();
    }
    OrderListRows::setText(w->rows.cell(2, L"label_status"), L"未成交");
    w->rows.cell(2, L"button_cancel")->SetEnabled(false);
    click(w->rows.cell(2, L"button_cancel"));
    EXPECT_EQ(w->cancelled.size(), 1u);
}

TEST(OrderListRowsStates, EachCancelStateHasItsText) {
    const std::wstring status = L"部分成交";
    struct Case {
        int state;
        const wchar_t* done;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {0, L"撤销完成", L"部分成交"}, {1, nullptr, L"撤销中..."}, {2, nullptr, L"撤销失败"},
        {3, L"撤销完成", L"撤销完成"}, {3, nullptr, L"部分成交"}, {4, nullptr, Velmor::API::kOutcomeUnknownText},
        {5, nullptr, nullptr}, {-1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const wchar_t* got = OrderListRows::cancelStateText(c.state, status, c.done);
        if (!c.expected) EXPECT_EQ(got, nullptr) << c.state;
        else EXPECT_STREQ(got, c.expected) << c.state;
    }
}

}  // namespace
