// What a window of the window library reports as changed when one control changes: that
// control's part of the window, not the whole window, so that the display puts only it
// on the screen.

#include "DuiFixture.h"

#include <vector>

using namespace Velmor::Platform;

namespace {

// The window host of the test: the parts every window presented as changed.
class ChangedParts : public WindowHost {
public:
    void windowPresented(HWND h, const RECT& changed) override { parts.push_back({h, changed}); }
    struct Part {
        HWND hwnd;
        RECT rect;
    };
    std::vector<Part> parts;
};

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(DuiTest, ATextChangedInOneLabelPresentsOnlyThatLabel) {
    ChangedParts host;
    WindowHost* previous = windowHost();
    setWindowHost(&host);
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open(50, 50);
    ASSERT_FALSE(host.parts.empty()) << "the first picture is presented";
    RECT client;
    GetClientRect(h, &client);
    EXPECT_TRUE(sameRect(host.parts.back().rect, client)) << "the first picture is whole";

    for (const wchar_t* name : {L"label", L"status_label"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        host.parts.clear();
        CControlUI* label = w->find(name);
        ASSERT_NE(label, nullptr);
        label->SetText(L"最新成交价 ¥3,999.01");
        idle();
        ASSERT_EQ(host.parts.size(), 1u);
        EXPECT_EQ(host.parts[0].hwnd, h);
        EXPECT_TRUE(sameRect(host.parts[0].rect, label->GetPos())) << "only the label's part changed";
    }

    // A new price in one cell of a list row: only that cell, and the row's other texts are
    // not laid out again.
    auto* list = w->get<CListUI>(L"list");
    auto* row = new CListTextElementUI;
    for (int i = 0; i < 3; ++i) row->SetText(i, L"{f 0}¥3,456.78{/f}");
    list->Add(row);
    idle();
    host.parts.clear();
    row->SetText(2, L"{f 0}¥3,456.79{/f}");
    idle();
    ASSERT_EQ(host.parts.size(), 1u);
    const TListInfoUI* info = list->GetListInfo();
    const RECT cell{info->rcColumn[2].left, row->GetPos().top, info->rcColumn[2].right, row->GetPos().bottom};
    RECT expected;
    IntersectRect(&expected, &cell, &row->GetPos());
    EXPECT_TRUE(sameRect(host.parts[0].rect, expected)) << "only the cell";
    row->SetText(2, L"{f 0}¥3,456.79{/f}");
    host.parts.clear();
    idle();
    EXPECT_TRUE(host.parts.empty()) << "the same text again changes nothing";

    // Nothing changed, nothing presented.
    host.parts.clear();
    idle();
    EXPECT_TRUE(host.parts.empty());
    DestroyWindow(h);
    idle();
    setWindowHost(previous);
}

}  // namespace
