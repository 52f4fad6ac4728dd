// Chart objects, areas, buttons, the manager's registries and invalidation queues.
#include <gtest/gtest.h>

#include <stdexcept>

#include "chart/CButton.h"
#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CTheme.h"
#include "chart/ChartDrawing.h"
#include "chart/ChartLayouts.h"
#include "core/Exception.h"
#include "tests/support/ChartFixture.h"
#include "tests/support/ScopedTimeZone.h"

using namespace Velmor;
using namespace Velmor::Chart;

namespace {

// A name is split at its dots. The frame index is read from a name that begins with "frame": the
// digits that follow give the number, no digits give 0, and a name that begins otherwise gives -1.
TEST(ChartObjectTest, NamesAndFrameIndexes) {
    struct Case {
        const char* name;
        int frame;
        const char* full;
    };
    // "framework.k0" and plain "frame" have no digits after the word, so both give 0; "k0.frame1"
    // gives -1 because only the start counts. Empty parts are dropped, so "frame0..k0." reads back
    // as "frame0.k0".
    for (const Case& c : {Case{"frame12.k0", 12, "frame12.k0"}, Case{"framework.k0", 0, "framework.k0"},
                          Case{"frame", 0, "frame"}, Case{"k0.frame1", -1, "k0.frame1"},
                          Case{"frame0..k0.", 0, "frame0.k0"}}) {
        CChartObject o(c.name);
        EXPECT_EQ(c.frame, o.getFrameIndex()) << c.name;
        EXPECT_EQ(c.full, o.getFullName()) << c.name;
    }
    // A name needs at least one part that is not empty; dots alone leave none.
    EXPECT_THROW(CChartObject(""), std::invalid_argument);
    EXPECT_THROW(CChartObject("..."), std::invalid_argument);
    // Two parts, "frame0" and "k0", so index 2 is out of range.
    EXPECT_THROW(CChartObject("frame0.k0").getPrefix(2), std::out_of_range);
}

// An index outside the colour table, on either side, yields 0, which is fully transparent in ARGB,
// instead of throwing.
TEST(ChartObjectTest, ThemeColours) {
    CDarkTheme theme;
    EXPECT_EQ(0u, theme.getColor(42));
    EXPECT_EQ(0u, theme.getColor(-1));
    EXPECT_EQ(0xFFFFAC00u, theme.getColor(41));
    EXPECT_EQ(0xFF0A0A0Au, theme.getColor(9));
}

// The second argument is the number of decimals to round to; trailing zeros then go, and the point
// with them when nothing is left behind it.
TEST(ChartObjectTest, NumberAndTimeTexts) {
    EXPECT_EQ(L"1.5", trimmedText(1.50, 2));
    EXPECT_EQ(L"2", trimmedText(2.00, 2));
    EXPECT_EQ(L"100", trimmedText(100, 0));
    EXPECT_EQ(L"1234.5", trimmedText(1234.50, 2));
    // Rounding to two decimals leaves a negative zero, whose sign must not show.
    EXPECT_EQ(L"0", trimmedText(-0.001, 2));
    EXPECT_EQ(L"-", trimmedText(std::nan(""), 2));
    // The exchange's calendar whatever the machine's zone.
    for (const char* tz : {"Asia/Shanghai", "America/New_York", "UTC"}) {
        Testing::ScopedTimeZone in(tz);
        wchar_t text[32];
        // 90 minutes past the base time reads 01:30, so the base is midnight in the exchange's
        // calendar, and one second less falls on the day before.
        formatExchangeTime(ChartTest::kBaseTime + 90 * 60 * 1000, L"%Y-%m-%d %H:%M", text, 32);
        EXPECT_STREQ(L"2026-01-05 01:30", text) << tz;
        formatExchangeTime(ChartTest::kBaseTime - 1000, L"%m月%d日 %H:%M", text, 32);
        EXPECT_STREQ(L"01月04日 23:59", text) << tz;
        // A bar time before 1970 with milliseconds floors to its own minute.
        formatExchangeTime(-28800 * 1000 - 1, L"%Y-%m-%d %H:%M", text, 32);
        // -28800000 ms is midnight of 1970-01-01 at UTC+8. One millisecond earlier belongs to
        // 23:59; dividing with truncation towards zero would give 00:00 of the next day.
        EXPECT_STREQ(L"1969-12-31 23:59", text) << tz;
    }
}

TEST(ChartAreaTest, HitPathsLayoutAndButtons) {
    CChartAreaGroup group("frame0.group.main");
    CChartArea child("frame0.k0.main");
    group.children.push_back(&child);
    group.layout(0, 0, 100, 100, false);
    child.layout(150, 0, 200, 50, false);  // outside the group's own rectangle
    std::vector<CChartArea*> path;
    // x = 160 lies outside the group's 0..100 yet inside the child's 150..200: a group asks its
    // children even when its own rectangle misses. The path runs from the innermost area outwards.
    ASSERT_TRUE(group.collectHitPath(160, 10, path));
    ASSERT_EQ(2u, path.size());
    EXPECT_EQ(&child, path[0]);
    EXPECT_EQ(&group, path[1]);

    CChartArea a("frame0.k0.timeline");
    // layout() reports true when the rectangle differs or the last argument forces it.
    EXPECT_TRUE(a.layout(0, 0, 10, 10, false));
    // Cleared by hand, so a flag left from the first layout cannot influence the next result.
    a.changed = false;
    EXPECT_FALSE(a.layout(0, 0, 10, 10, false));
    EXPECT_TRUE(a.layout(0, 0, 10, 10, true));
    a.changed = false;
    EXPECT_TRUE(a.layout(0, 0, 11, 10, false));

    CButton b("frame0.k0.mainRange");
    b.rect = RECT{10, 10, 24, 24};
    int clicks = 0;
    b.clicked.connect(nullptr, [&clicks](CButton*) { ++clicks; });
    b.measure(nullptr, 100, 100);
    // The width comes from the button's own rectangle, 24 - 10 = 14, not from the 100 offered.
    EXPECT_EQ(14, b.measuredWidth);
    EXPECT_EQ(&b, b.onMouseDown(12, 12));
    EXPECT_TRUE(b.pressed);
    b.onMouseUp(40, 40);  // released outside
    EXPECT_EQ(0, clicks);
    EXPECT_FALSE(b.pressed);
    b.onMouseDown(12, 12);
    // A click needs press and release both inside, though not at the same point.
    b.onMouseUp(13, 13);
    EXPECT_EQ(1, clicks);
}

// The bound receiver records negated values and the unbound one plain values, so the list shows
// who heard what and in which order.
TEST(ChartSignalTest, DestroyedReceiversAreDisconnected) {
    Signal<int> s;
    std::vector<int> got;
    {
        SignalReceiver gone;
        s.connect(&gone, [&got](int v) { got.push_back(-v); });
        // Without a receiver the connection belongs to the signal alone and outlasts this block.
        s.connect(nullptr, [&got](int v) { got.push_back(v); });
        s.emit(1);
    }
    s.emit(2);
    EXPECT_EQ((std::vector<int>{-1, 1, 2}), got);
    EXPECT_EQ(1, s.size());
}

class ManagerTest : public ChartTest::ChartFixture {};

TEST_F(ManagerTest, InvalidationQueues) {
    manager->invalidateArea("frame0.k0.main");
    manager->invalidateArea("frame0.k0.indic1");
    manager->invalidateArea("frame1.k0.main");
    // Queuing a pane absorbs its areas queued before, leaving only frame1's.
    manager->invalidate("frame0.k0");
    EXPECT_EQ((std::vector<std::string>{"frame1.k0.main"}), manager->getDirtyAreas());
    manager->invalidateArea("frame0.k0.main");  // its pane is queued already
    manager->invalidate("frame0.k0");
    EXPECT_EQ((std::vector<std::string>{"frame0.k0"}), manager->getDirtyPanes());
    EXPECT_EQ(1u, manager->getDirtyAreas().size());
    // invalidate() takes exactly a frame and a pane, invalidateArea() a third part as well; other
    // depths throw.
    EXPECT_THROW(manager->invalidate("frame0"), OS::Exception);
    EXPECT_THROW(manager->invalidate("frame0.k0.main"), OS::Exception);
    EXPECT_THROW(manager->invalidateArea("frame0.k0"), OS::Exception);
    // A paint of frame0 takes only frame0's entries.
    Gdiplus::Bitmap b(10, 10);
    Gdiplus::Graphics g(&b);
    manager->paintFrame(&g, "frame0");
    EXPECT_TRUE(manager->getDirtyPanes().empty());
    EXPECT_EQ((std::vector<std::string>{"frame1.k0.main"}), manager->getDirtyAreas());
}

TEST_F(ManagerTest, RegistriesAndPopups) {
    // Lookups of unknown names answer with neutral values instead of failing: an empty type, a
    // point at -1, and true for a refresh with nothing to do.
    EXPECT_EQ("", manager->getChartType("frame0.k0"));
    EXPECT_EQ(-1, manager->getMousePoint("frame3").x);
    EXPECT_TRUE(manager->refreshDataSource("frame0.k9", true));
    // A frame whose name merely begins like another keeps its objects.
    load("cn.BTC.15m", ChartTest::walk(50));
    build(0, {"cn.BTC.15m"}, "frame1");
    manager->removeObjectsUnder("frame", false);
    EXPECT_NE(nullptr, manager->getDataSource("frame1.k0"));
    manager->removeObjectsUnder("frame1", false);
    EXPECT_EQ(nullptr, manager->getDataSource("frame1.k0"));
    // Only frame1 was built, so totals of zero show that its areas and plotters went along with
    // its data source.
    EXPECT_EQ(0, manager->countAreas());
    EXPECT_EQ(0, manager->countPlotters());
}

}  // namespace
