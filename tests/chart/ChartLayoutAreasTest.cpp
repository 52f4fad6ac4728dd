// The layout areas: the table's weighted rows, its maximised row and draggable separators,
// the value-axis column that follows its labels, the docked and split layouts, the loading
// animation and the period-bar strip, and every template layout's area tree and geometry with
// its side panes at two window sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChartArea.h"
#include "chart/CDataSource.h"
#include "chart/COrderBookArea.h"
#include "chart/ChartLayouts.h"
#include "chart/TemplateLayoutBuilder.h"
#include "platform/gdiplus/DrawingLog.h"
#include "tests/chart/SidePaneFixture.h"

using namespace Velmor;
using namespace Velmor::Chart;

namespace {

using ChartTest::walk;

// A table of plain cells under a pane without data (its value-axis column stays 64).
struct Table {
    explicit Table(int rows) : table("frame3.k0.charts") {
        for (int r = 0; r < rows; ++r) addRow();
    }
    void addRow() {
        const int r = static_cast<int>(cells.size()) / 2;
        cells.push_back(std::make_unique<CChartArea>("frame3.k0.cell" + std::to_string(r)));
        cells.push_back(std::make_unique<CChartArea>("frame3.k0.cell" + std::to_string(r) + "Range"));
        table.addChild(cells[cells.size() - 2].get());
        table.addChild(cells.back().get());
    }
    void place(int width, int height) {
        table.measure(nullptr, width, height);
        table.layout(0, 0, width, height, true);
    }
    std::vector<int> heights() const {
        std::vector<int> out;
        for (size_t p = 0; p < cells.size(); p += 2) out.push_back(cells[p]->height());
        return out;
    }
    int bottomOf(int row) const { return cells[static_cast<size_t>(row) * 2]->rect.bottom; }
    void drag(int fromY, int toY) {
        ASSERT_EQ(&table, table.onMouseDown(10, fromY));
        table.onMouseMove(10, toY);
        table.onMouseUp(10, toY);
    }
    CTableLayout table;
    std::vector<std::unique_ptr<CChartArea>> cells;
};

class LayoutAreasTest : public ChartTest::SidePaneFixture {};

TEST_F(LayoutAreasTest, RowHeightsFollowTheWeights) {
    // A new table: 7 for the price row, 2 for each sub-chart.
    Table two(2);
    two.place(400, 500);
    EXPECT_EQ((std::vector<int>{389, 111}), two.heights());
    EXPECT_EQ(7.0, two.table.weights[0]);
    // Weights set by a drag are pixel heights; a new row takes the weight of the row above.
    two.table.weights[0] = 300;
    two.table.weights[1] = 100;
    two.addRow();
    two.place(400, 500);
    EXPECT_EQ((std::vector<int>{300, 100, 100}), two.heights());
    // A maximised sub-chart takes every sub-chart's share; the others get nothing, and only
    // the separator under the price row can be dragged.
    Table four(4);
    four.cells[5]->placement = 5;  // row 2's value-axis cell
    four.place(400, 650);
    EXPECT_EQ(2, four.table.maximisedRow());
    const std::vector<int> h = four.heights();
    EXPECT_EQ(0, h[1]);
    EXPECT_EQ(0, h[3]);
    EXPECT_EQ(650 - h[2], h[0]);
    EXPECT_EQ(static_cast<int>(6.0 * 650 / 13.0), h[2]);
    EXPECT_EQ(0, four.table.separatorAt(four.bottomOf(0)));
    EXPECT_EQ(-1, four.table.separatorAt(four.bottomOf(2)));
    // Adding a row un-maximises.
    four.addRow();
    EXPECT_EQ(-1, four.table.maximisedRow());
    EXPECT_EQ(0, four.cells[5]->placement);
    // No data: the value-axis column keeps its least width.
    EXPECT_EQ(64, four.table.axisWidth());
}

TEST_F(LayoutAreasTest, SeparatorsKeepNeighbouringRowsAtLeastSixtyHigh) {
    struct Case {
        const char* what;
        int height;
        int dy;
        std::vector<int> expected;
    } cases[] = {
        {"down, the lower row stops at 60", 500, 100, {440, 60}},
        {"up, the upper row stops at 60", 500, -400, {60, 440}},
        {"a small move", 500, -39, {350, 150}},
        {"both limits unmet: the lower row wins", 100, 1, {40, 60}},
    };
    for (const Case& c : cases) {
        Table t(2);
        t.place(400, c.height);
        t.drag(t.bottomOf(0), t.bottomOf(0) + c.dy);
        EXPECT_FALSE(t.table.isDragging()) << c.what;
        t.place(400, c.height);
        EXPECT_EQ(c.expected, t.heights()) << c.what;
    }
    // Near a separator the sizing cursor shows; a row of 60 over another of 60 cannot move.
    Table t(3);
    t.table.weights[0] = 100;
    t.table.weights[1] = 60;
    t.table.weights[2] = 60;
    t.place(400, 220);
    EXPECT_EQ(0, t.table.separatorAt(t.bottomOf(0) + 3));
    EXPECT_EQ(-1, t.table.separatorAt(t.bottomOf(0) + 4));
    EXPECT_EQ(-1, t.table.separatorAt(t.bottomOf(1)));
    EXPECT_EQ(nullptr, t.table.onMouseDown(10, t.bottomOf(1)));
    EXPECT_EQ(&t.table, t.table.onMouseMove(10, t.bottomOf(0)));
    EXPECT_EQ(nullptr, t.table.onMouseMove(10, t.bottomOf(0) + 20));
    // Leaving the chart ends a drag.
    ASSERT_EQ(&t.table, t.table.onMouseDown(10, t.bottomOf(0)));
    t.table.onMouseLeave(10, 500);
    EXPECT_FALSE(t.table.isDragging());
}

TEST_F(LayoutAreasTest, ARowHoversAndIsSelectedAsAWhole) {
    Table t(2);
    t.place(400, 300);
    CChartArea* chart = t.cells[2].get();
    CChartArea* axis = t.cells[3].get();
    EXPECT_EQ(&t.table, t.table.setHovered(axis));
    EXPECT_TRUE(chart->hovered);
    EXPECT_TRUE(axis->hovered);
    EXPECT_FALSE(t.cells[0]->hovered);
    EXPECT_EQ(chart, t.table.hoveredChild);
    EXPECT_EQ(nullptr, t.table.setHovered(nullptr));
    EXPECT_FALSE(axis->hovered);
    EXPECT_EQ(&t.table, t.table.setSelected(t.cells[0].get()));
    EXPECT_TRUE(t.cells[1]->selected);
    EXPECT_EQ(t.cells[0].get(), t.table.selectedChild);
}

TEST_F(LayoutAreasTest, DockedAndSplitChildren) {
    CDockableLayout dock("frame3.group.area0");
    dock.gap = 4;
    CChartArea a("frame3.k0.a"), b("frame3.k0.b"), top("frame3.k0.top"), fill("frame3.k0.fill");
    a.placement = b.placement = 3;
    top.placement = 2;
    top.visible = false;
    fill.placement = 5;
    dock.children = {&a, &b, &top, &fill};
    a.measuring.connect(nullptr, [](CChartArea* x, int, int h) { x->measuredWidth = 30, x->measuredHeight = h; });
    b.measuring.connect(nullptr, [](CChartArea* x, int, int h) { x->measuredWidth = 20, x->measuredHeight = h; });
    dock.measure(nullptr, 300, 200);
    dock.layout(0, 0, 300, 200, true);
    // A at the right edge, B left of it, the gap between them and before the filling child;
    // the hidden top child takes no height and leaves no gap.
    EXPECT_EQ((RECT{270, 0, 300, 200}), a.rect);
    EXPECT_EQ((RECT{246, 0, 266, 200}), b.rect);
    EXPECT_EQ((RECT{0, 0, 242, 200}), fill.rect);
    // A split with one child gives it everything and draws no splitter.
    CSplitLayout split("frame3.group.main");
    split.gap = 4;
    split.children = {&fill};
    split.measure(nullptr, 100, 80);
    split.layout(10, 10, 110, 90, true);
    EXPECT_EQ((RECT{10, 10, 110, 90}), fill.rect);
}

TEST_F(LayoutAreasTest, TheValueAxisColumnFollowsItsLabels) {
    struct Case {
        double price;
        int width;
        int least, most;
    } cases[] = {
        {1000, 900, 64, 64},            // "1000.00" fits the least width
        {123456789.0, 900, 72, 240},    // long labels widen the column
        {123456789.0, 300, 72, 240},
        {123456789.0, 200, 64, 200},    // never wider than the table (N = 18 widths, 64..200)
        {123456789.0, 60, 64, 64},      // narrower than 64: 64 all the same
        {123456789.0, 63, 64, 64},
    };
    for (const Case& c : cases) {
        load("cn.BTC.15m", walk(300, c.price));
        build(0, {"cn.BTC.15m"});
        paint(c.width, 500, true);
        auto* table = static_cast<CTableLayout*>(manager->getArea("frame0.k0.charts"));
        EXPECT_GE(table->axisWidth(), c.least) << c.price << " in " << c.width;
        EXPECT_LE(table->axisWidth(), c.most) << c.price << " in " << c.width;
        EXPECT_EQ(0, (table->axisWidth() - 64) % 8);
        const RECT axis = manager->getArea("frame0.k0.mainRange")->rect;
        EXPECT_EQ(table->axisWidth(), axis.right - axis.left);
    }
    // Without bars the column keeps 64.
    load("com.LTC.15m", {});
    build(0, {"com.LTC.15m"});
    paint(900, 500, true);
    EXPECT_EQ(64, static_cast<CTableLayout*>(manager->getArea("frame0.k0.charts"))->axisWidth());
}

TEST_F(LayoutAreasTest, DraggingASeparatorThroughTheManager) {
    load("cn.BTC.15m", walk(200));
    build(0, {"cn.BTC.15m"});
    paint(900, 600, true);
    const RECT price = manager->getArea("frame0.k0.main")->rect;
    const int x = price.left + 50, y = price.bottom;
    manager->onMouseMove("frame0", x, y);
    EXPECT_EQ(nullptr, manager->getHoveredArea());  // the separator, not the chart
    manager->onMouseDown("frame0", x, y);
    manager->onMouseMove("frame0", x, y + 40);
    manager->onMouseUp("frame0", x, y + 40);
    EXPECT_EQ(nullptr, manager->getSelectedArea());  // a drag selects nothing
    paint(900, 600);
    EXPECT_EQ(price.bottom + 40, manager->getArea("frame0.k0.main")->rect.bottom);
    EXPECT_EQ(price.bottom + 40, manager->getArea("frame0.k0.mainRange")->rect.bottom);
}

// Every layout, with both side panes, at two sizes: the trade list at the right edge (190
// wide), the depth chart left of it (223), the panes in the rest around 4-pixel splitters,
// each pane's period bar 24 high above its charts and its time axis 20 high below.
TEST_F(LayoutAreasTest, EveryLayoutsTreeAndGeometryAtTwoSizes) {
    load("cn.BTC.15m", walk(200));
    frameOn("frame0", "cn.BTC");
    struct Size {
        int w, h;
    } sizes[] = {{1920, 1080}, {1000, 641}};
    // Group areas holding pane i, per layout.
    const std::vector<std::vector<std::string>> groups = {
        {""}, {"area0", "area1"}, {"area0", "area1"}, {"area0", "area1", "area3"}, {"area0", "area1", "area2"},
        {"area0", "area1", "area2", "area3"}};
    for (int layout = 0; layout < 6; ++layout)
        for (const Size& s : sizes) {
            const std::string what = "layout " + std::to_string(layout) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
            buildWithSides(layout, "cn.BTC");
            paint(s.w, s.h, true);
            const int g = layout == 0 ? 1 : 4;
            ASSERT_NE(nullptr, manager->getArea("frame0.trade.main")) << what;
            ASSERT_NE(nullptr, manager->getArea("frame0.order.main")) << what;
            EXPECT_EQ((RECT{s.w - 190, 0, s.w, s.h}), manager->getArea("frame0.trade.main")->rect) << what;
            EXPECT_EQ((RECT{s.w - 190 - g - 223, 0, s.w - 190 - g, s.h}), manager->getArea("frame0.order.main")->rect)
                << what;
            const int iw = s.w - 190 - g - 223 - g, ih = s.h;
            const int w0 = (iw - 4) / 2, h0 = (ih - 4) / 2;
            std::vector<RECT> panes;
            switch (layout) {
                case 0: panes = {{0, 0, iw, ih}}; break;
                case 1: panes = {{0, 0, w0, ih}, {w0 + 4, 0, iw, ih}}; break;
                case 2: panes = {{0, 0, iw, h0}, {0, h0 + 4, iw, ih}}; break;
                case 3: panes = {{0, 0, iw, h0}, {0, h0 + 4, w0, ih}, {w0 + 4, h0 + 4, iw, ih}}; break;
                case 4: panes = {{0, 0, w0, h0}, {w0 + 4, 0, iw, h0}, {0, h0 + 4, iw, ih}}; break;
                default: panes = {{0, 0, w0, h0}, {w0 + 4, 0, iw, h0}, {0, h0 + 4, w0, ih}, {w0 + 4, h0 + 4, iw, ih}}; break;
            }
            for (size_t i = 0; i < panes.size(); ++i) {
                const std::string pane = "frame0.k" + std::to_string(i);
                const RECT& p = panes[i];
                if (layout > 0) EXPECT_EQ(p, manager->getArea("frame0.group." + groups[layout][i])->rect) << what << " " << pane;
                EXPECT_EQ((RECT{p.left, p.top, p.right, p.top + 24}), manager->getArea(pane + ".toolbar")->rect) << what << " " << pane;
                EXPECT_EQ((RECT{p.left, p.bottom - 20, p.right, p.bottom}), manager->getArea(pane + ".timeline")->rect)
                    << what << " " << pane;
                EXPECT_EQ((RECT{p.left, p.top + 25, p.right, p.bottom - 21}), manager->getArea(pane + ".charts")->rect)
                    << what << " " << pane;
            }
            EXPECT_EQ(nullptr, manager->getArea("frame0.k" + std::to_string(panes.size()) + ".main")) << what;
        }
    // A frame that hides both side panes: the panes take the whole width.
    std::shared_ptr<NData::Frame> frame = NData::FrameManager::getInstance()->getFrame("frame0");
    frame->chartFlags[NData::Frame::kShowOrderBook] = 0;
    frame->chartFlags[NData::Frame::kShowTradeHistory] = 0;
    buildWithSides(0, "cn.BTC");
    paint(900, 600, true);
    EXPECT_EQ(nullptr, manager->getArea("frame0.order.main"));
    EXPECT_EQ(nullptr, manager->getDataSource("frame0.trade"));
    EXPECT_EQ((RECT{0, 0, 900, 24}), manager->getArea("frame0.k0.toolbar")->rect);
}

}  // namespace

namespace {

// A pane switched to a series that has no bars yet draws every area afresh: nothing of the
// old series (its axis labels) stays on the picture.
TEST_F(LayoutAreasTest, ASwitchedPaneDrawsEveryAreaAfresh) {
    load("cn.BTC.15m", walk(200));
    build(0, {"cn.BTC.15m"});
    paint(900, 600, true);
    load("com.LTC.15m", {});
    manager->switchSeries("frame0.k0", "com.LTC.15m");
    Platform::DrawingLog log;
    Platform::DrawingLog::setGlobal(&log);
    paint(900, 600);
    Platform::DrawingLog::setGlobal(nullptr);
    for (const char* name : {"frame0.k0.mainRange", "frame0.k0.indic0Range", "frame0.k0.main"}) {
        const RECT r = manager->getArea(name)->rect;
        bool filled = false;
        for (const auto& op : log.named("FillRectangle"))
            if (op.args.size() == 4 && op.args[0] == r.left && op.args[1] == r.top && op.args[2] == r.right - r.left &&
                op.args[3] == r.bottom - r.top)
                filled = true;
        EXPECT_TRUE(filled) << name;
    }
}

// The bars of the new coin arrive after the empty pane was drawn, in exactly the old coin's
// price range: the axes draw their labels again over the backgrounds the empty pane left.
TEST_F(LayoutAreasTest, ASwitchToACoinOfTheSameRangeDrawsTheAxisLabelsAgain) {
    const std::vector<NData::OHLCDataItem> bars = walk(200);
    load("cn.BTC.15m", bars);
    build(0, {"cn.BTC.15m"});
    paint(900, 600, true);
    const char* const axes[] = {"frame0.k0.mainRange", "frame0.k0.indic0Range", "frame0.k0.indic1Range"};
    std::vector<std::vector<uint32_t>> before;
    for (const char* name : axes) before.push_back(pixelsOf(manager->getArea(name)->rect));
    load("cn.LTC.15m", {});
    manager->switchSeries("frame0.k0", "cn.LTC.15m");
    paint(900, 600);
    load("cn.LTC.15m", bars);
    paint(900, 600);
    // The same bars in the same range: each axis, labels and all, as the old coin's was.
    for (size_t i = 0; i < std::size(axes); ++i) {
        SCOPED_TRACE(axes[i]);
        const std::vector<uint32_t>& old = before[i];
        ASSERT_TRUE(std::find_if(old.begin(), old.end(), [&](uint32_t p) { return p != old.front(); }) != old.end());
        EXPECT_TRUE(pixelsOf(manager->getArea(axes[i])->rect) == old);
    }
}

}  // namespace
