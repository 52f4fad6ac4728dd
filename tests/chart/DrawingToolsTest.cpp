// Drawing tools on a built frame, driven through the chart manager's mouse operations the way
// the host view calls them: every tool placed by clicks, anchored to the expected bars and
// prices, touched, moved and deleted; snapping; tools kept across new bars, zoom and scrolling;
// placements abandoned by Esc, by another palette choice and by a period switch; and what the
// tool layer draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "chart/CChartArea.h"
#include "chart/CDataSource.h"
#include "chart/CRange.h"
#include "chart/CTimeline.h"
#include "chart/CToolManager.h"
#include "chart/CToolObject.h"
#include "chart/DrawingTools.h"
#include "chart/FramePicture.h"
#include "chart/ToolPlotters.h"
#include "platform/gdiplus/DrawingLog.h"
#include "platform/gdiplus/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/support/ChartFixture.h"

using namespace Velmor;
using namespace Velmor::Chart;

namespace {

struct Pt {
    int x, y;
};

class DrawingToolsTest : public ChartTest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        bars = ChartTest::walk(300, 1000, 5);
        load("cn.BTC.15m", bars);
        build(0, {"cn.BTC.15m"});
        paint(900, 600, true);
        main = manager->getArea("frame0.k0.main")->rect;
        timeline = manager->getTimeline("frame0.k0");
        range = manager->getRange("frame0.k0.main");
        modeSignals.clear();
        manager->runningModeChanged.connect(&receiver, [this](int mode) { modeSignals.push_back(mode); });
    }

    CToolManager* tools() const { return manager->getToolManager("frame0.k0"); }
    // A point of the price area by fractions of its width and height, on a bar's centre.
    Pt at(double fx, double fy) const {
        const int x = static_cast<int>(main.left + fx * (main.right - main.left));
        const int bar = barUnder(x);
        return Pt{timeline->barCentre(bar), static_cast<int>(main.top + fy * (main.bottom - main.top))};
    }
    int barUnder(int x) const { return timeline->firstVisibleBar + (x - timeline->slotOrigin) / timeline->pitch(); }
    double priceUnder(int y) const { return range->max - (y - range->topPixel) / range->scale; }

    // What the host view does for WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP.
    void move(Pt p) { manager->onMouseMove("frame0", p.x, p.y); }
    void down(Pt p) {
        manager->onMouseDown("frame0", p.x, p.y);
        manager->onMouseMove("frame0", p.x, p.y);
    }
    void up(Pt p) {
        manager->onMouseUp("frame0", p.x, p.y);
        manager->onMouseMove("frame0", p.x, p.y);
    }
    void click(Pt p) {
        move(p);
        down(p);
        up(p);
    }
    // A press, a drag through the points, a release at the last.
    void drag(Pt from, std::vector<Pt> through) {
        move(from);
        down(from);
        for (Pt p : through) move(p);
        up(through.back());
    }
    bool touches(Pt p) {
        EXPECT_TRUE(p.x >= main.left && p.x < main.right && p.y >= main.top && p.y < main.bottom) << "a probe off the area";
        move(p);
        return tools()->getSelectedIndex() >= 0;
    }

    std::vector<NData::OHLCDataItem> bars;
    RECT main{};
    CTimeline* timeline = nullptr;
    CRange* range = nullptr;
    SignalReceiver receiver;
    std::vector<int> modeSignals;
};

// The tools of every palette mode, placed by clicks at A, B (and C for the channels).
struct ToolCase {
    int mode;
    int anchors;
    std::function<Pt(Pt a, Pt b, Pt c)> onFigure;   // touches the figure, away from anchors
    std::function<Pt(Pt a, Pt b, Pt c)> offFigure;  // near it, but not on it
};

Pt along(Pt a, Pt b, double t) { return Pt{static_cast<int>(a.x + (b.x - a.x) * t), static_cast<int>(a.y + (b.y - a.y) * t)}; }

const ToolCase kTools[] = {
    {7, 2, [](Pt a, Pt b, Pt) { return along(a, b, 1.2); }, [](Pt a, Pt b, Pt) { return Pt{(a.x + b.x) / 2, (a.y + b.y) / 2 + 30}; }},
    {3, 2, [](Pt a, Pt b, Pt) { return along(a, b, -0.5); }, [](Pt a, Pt b, Pt) { return Pt{(a.x + b.x) / 2, (a.y + b.y) / 2 - 30}; }},
    {6, 2, [](Pt a, Pt b, Pt) { return along(a, b, 0.5); }, [](Pt a, Pt b, Pt) { return along(a, b, 1.2); }},
    {8, 2, [](Pt a, Pt b, Pt) { return along(a, b, 0.5); }, [](Pt a, Pt b, Pt) { return along(a, b, -0.5); }},
    {9, 2, [](Pt a, Pt b, Pt) { return along(a, b, 1.2); }, [](Pt a, Pt b, Pt) { return along(a, b, -0.5); }},
    {4, 2, [](Pt a, Pt b, Pt) { return Pt{b.x + 40, (a.y + b.y) / 2}; },
     [](Pt a, Pt b, Pt) { return Pt{(a.x + b.x) / 2, static_cast<int>(a.y + (b.y - a.y) * 0.107)}; }},
    {5, 2, [](Pt a, Pt b, Pt) { return along(a, b, 1.2); }, [](Pt a, Pt b, Pt) { return along(a, b, -0.5); }},
    // The one-point tools stand where the second click put them (B).
    {10, 1, [](Pt, Pt b, Pt) { return Pt{b.x - 60, b.y}; }, [](Pt, Pt b, Pt) { return Pt{b.x - 60, b.y + 20}; }},
    {13, 1, [](Pt, Pt b, Pt) { return Pt{b.x, b.y + 60}; }, [](Pt, Pt b, Pt) { return Pt{b.x + 20, b.y + 60}; }},
    {14, 1, [](Pt, Pt b, Pt) { return Pt{b.x + 60, b.y}; }, [](Pt, Pt b, Pt) { return Pt{b.x - 30, b.y}; }},
    // The horizontal ray and segment start at A's bar, on B's row.
    {11, 2, [](Pt, Pt b, Pt) { return Pt{b.x + 60, b.y}; }, [](Pt a, Pt b, Pt) { return Pt{a.x - 30, b.y}; }},
    {12, 2, [](Pt a, Pt b, Pt) { return Pt{(a.x + b.x) / 2, b.y}; }, [](Pt, Pt b, Pt) { return Pt{b.x + 30, b.y}; }},
    // Channels: anchor 0 at A, anchor 2 at B, anchor 1 at C.
    {15, 3, [](Pt a, Pt b, Pt c) { return Pt{c.x + (b.x - a.x) * 3 / 2, c.y + (b.y - a.y) * 3 / 2}; },
     [](Pt a, Pt, Pt c) { return Pt{(a.x + c.x) / 2, (a.y + c.y) / 2}; }},
    {16, 3, [](Pt a, Pt b, Pt) { return along(a, b, 1.2); }, [](Pt a, Pt b, Pt) { return along(a, b, -0.5); }},
    {17, 3, [](Pt a, Pt b, Pt c) { return Pt{2 * a.x - c.x + (b.x - a.x) / 2, 2 * a.y - c.y + (b.y - a.y) / 2}; },
     [](Pt a, Pt, Pt c) { return Pt{(a.x + c.x) / 2, (a.y + c.y) / 2}; }},
};

TEST_F(DrawingToolsTest, EveryToolIsPlacedTouchedMovedAndDeleted) {
    const Pt a = at(0.3, 0.7), b = at(0.5, 0.2), c = at(0.3, 0.9);
    for (const ToolCase& t : kTools) {
        SCOPED_TRACE("mode " + std::to_string(t.mode));
        manager->setRunningMode(t.mode);
        modeSignals.clear();
        move(at(0.1, 0.1));
        ASSERT_EQ(1, tools()->getToolCount());
        CToolObject* tool = tools()->getTool(0);
        EXPECT_EQ(CToolObject::kNew, tool->state);
        click(a);
        EXPECT_EQ(CToolObject::kPlacing, tool->state);
        move(b);
        click(b);
        if (t.anchors == 3) {
            EXPECT_EQ(CToolObject::kPlacing, tool->state);
            move(c);
            click(c);
        }
        ASSERT_EQ(CToolObject::kPlaced, tool->state);
        // Finished: back to the pointer mode, and the palette is told so.
        EXPECT_EQ(kModeCross, manager->getRunningMode());
        EXPECT_EQ(std::vector<int>{kModeCross}, modeSignals);
        // Anchors on the clicked bars and prices (within a pixel's worth of price).
        const Pt expected[3] = {t.anchors == 1 ? b : a, t.anchors == 3 ? c : b, b};
        const int checked = t.mode == 11 || t.mode == 12 ? 0 : t.anchors;
        for (int i = 0; i < checked; ++i) {
            EXPECT_EQ(barUnder(expected[i].x), tool->anchor(i).barIndex) << "anchor " << i;
            EXPECT_NEAR(priceUnder(expected[i].y), tool->anchor(i).price, 1.01 / range->scale) << "anchor " << i;
        }
        if (t.mode == 11 || t.mode == 12) {
            EXPECT_EQ(barUnder(a.x), tool->anchor(0).barIndex);
            EXPECT_EQ(barUnder(b.x), tool->anchor(1).barIndex);
            EXPECT_EQ(tool->pixel(0).y, tool->pixel(1).y) << "one row for both anchors";
        }
        // Touching.
        EXPECT_FALSE(touches(t.offFigure(a, b, c)));
        const Pt on = t.onFigure(a, b, c);
        ASSERT_TRUE(touches(on));
        EXPECT_EQ(0, tools()->getSelectedIndex());
        // Pressing the figure away from its anchors and dragging moves every anchor by whole
        // bars and by the pointer's price difference.
        std::vector<int> barsBefore;
        std::vector<double> pricesBefore;
        for (auto& anchor : tool->anchors) {
            barsBefore.push_back(anchor->barIndex);
            pricesBefore.push_back(anchor->price);
        }
        const int dx = 3 * timeline->pitch();
        drag(on, {Pt{on.x + 4, on.y}, Pt{on.x + dx, on.y - 20}});
        for (size_t i = 0; i < tool->anchors.size(); ++i) {
            EXPECT_EQ(barsBefore[i] + 3, tool->anchors[i]->barIndex);
            EXPECT_NEAR(pricesBefore[i] + 20 / range->scale, tool->anchors[i]->price, 1e-6);
        }
        EXPECT_EQ(kModeEditTool, manager->getRunningMode()) << "a press on a tool edits it";
        // Delete removes the tool under the pointer.
        ASSERT_TRUE(touches(Pt{on.x + dx, on.y - 20}));
        manager->deleteSelectedTool();
        EXPECT_EQ(0, tools()->getToolCount());
        EXPECT_EQ(-1, tools()->getSelectedIndex());
    }
}

TEST_F(DrawingToolsTest, PressDragReleasePlacesATwoPointToolAndAnAnchorCanBeMovedAlone) {
    manager->setRunningMode(6);
    const Pt a = at(0.2, 0.5), b = at(0.4, 0.3);
    drag(a, {Pt{a.x + 5, a.y}, b});
    CToolObject* tool = tools()->getTool(0);
    ASSERT_EQ(CToolObject::kPlaced, tool->state);
    EXPECT_EQ(barUnder(b.x), tool->anchor(1).barIndex);
    // A press on anchor 1 moves that anchor only, until the release after the drag.
    const Pt c = at(0.6, 0.6);
    ASSERT_TRUE(touches(b));
    drag(b, {Pt{b.x + 5, b.y}, c});
    EXPECT_EQ(CToolObject::kPlaced, tool->state);
    EXPECT_EQ(barUnder(a.x), tool->anchor(0).barIndex);
    EXPECT_EQ(barUnder(c.x), tool->anchor(1).barIndex);
    EXPECT_EQ(kModeCross, manager->getRunningMode()) << "a finished anchor edit returns to the pointer mode";
}

TEST_F(DrawingToolsTest, AnchorsSnapToTheNearestBarValueWithinFivePixels) {
    manager->setRunningMode(14);
    // A bar whose high stands at least 10 pixels clear of its other values.
    int bar = -1;
    for (int b = timeline->firstVisibleBar + 20; b < timeline->windowEnd() - 5; ++b) {
        const auto& item = bars[static_cast<size_t>(b)];
        const int yh = range->valueToY(item.high);
        if (range->valueToY(std::max(item.open, item.close)) - yh >= 12) {
            bar = b;
            break;
        }
    }
    ASSERT_GE(bar, 0);
    const NData::OHLCDataItem& item = bars[static_cast<size_t>(bar)];
    const int x = timeline->barCentre(bar), yh = range->valueToY(item.high);
    struct Case {
        int dy;
        bool snaps;
    };
    for (Case k : {Case{0, true}, Case{5, true}, Case{-5, true}, Case{6, false}, Case{-6, false}}) {
        SCOPED_TRACE(k.dy);
        move(Pt{x, yh + k.dy});
        CToolObject* tool = tools()->lastTool();
        ASSERT_NE(nullptr, tool);
        if (k.snaps)
            EXPECT_EQ(item.high, tool->anchor(0).price);
        else
            EXPECT_NEAR(priceUnder(yh + k.dy), tool->anchor(0).price, 1e-9);
    }
    // Right of the newest bar nothing is there to snap to.
    const int right = timeline->barCentre(timeline->windowEnd() - 1) + timeline->pitch();
    if (right < main.right) {
        move(Pt{right, yh});
        EXPECT_NEAR(priceUnder(yh), tools()->lastTool()->anchor(0).price, 1e-9);
    }
}

TEST_F(DrawingToolsTest, OnEqualDistancesTheCloseWins) {
    // A bar whose open and close differ by less than a pixel: both at one y, the close wins.
    std::vector<NData::OHLCDataItem> flat = bars;
    NData::OHLCDataItem& item = flat[280];
    item.close = item.open + 1e-4;
    item.high = item.open + 30;
    item.low = item.open - 30;
    load("cn.BTC.15m", flat);
    paint(900, 600, true);
    ASSERT_TRUE(280 >= timeline->firstVisibleBar && 280 < timeline->windowEnd());
    ASSERT_EQ(range->valueToY(item.open), range->valueToY(item.close));
    manager->setRunningMode(14);
    move(Pt{timeline->barCentre(280), range->valueToY(item.open) + 2});
    EXPECT_EQ(item.close, tools()->lastTool()->anchor(0).price);
}

TEST_F(DrawingToolsTest, ToolsStayOnTheirBarsThroughNewBarsZoomAndScrolling) {
    manager->setRunningMode(7);
    const Pt a = at(0.5, 0.5), b = at(0.7, 0.3);
    click(a);
    move(b);
    click(b);
    CToolObject* tool = tools()->getTool(0);
    const int bar0 = tool->anchor(0).barIndex;
    const double price0 = tool->anchor(0).price;
    auto onItsBar = [&] {
        tools()->refreshGeometry();
        const POINT p = tool->pixel(0);
        EXPECT_EQ(timeline->barCentre(bar0), p.x);
        EXPECT_EQ(range->valueToY(price0), p.y);
        EXPECT_EQ(bar0, tool->anchor(0).barIndex);
    };
    // A new bar: the window follows it, the tool keeps its bar (one slot further left).
    const int x0 = tool->pixel(0).x;
    std::vector<NData::OHLCDataItem> more = ChartTest::walk(301, 1000, 5);
    auto series = kLines->get("cn.BTC.15m");
    NData::OHLCDataItem pair[2] = {series->getBuffer()->last(), more.back()};
    series->mergeNewest(pair, 2);
    kLines->notifyUpdated("cn.BTC");
    paint(900, 600);
    onItsBar();
    EXPECT_EQ(x0 - timeline->pitch(), tool->pixel(0).x);
    // Zoom in and out, and a scroll: still on its bar and price.
    move(at(0.1, 0.9));
    manager->zoom(+2);
    paint(900, 600);
    onItsBar();
    manager->zoom(-3);
    paint(900, 600);
    onItsBar();
    timeline->dragAnchor = timeline->firstVisibleBar;
    timeline->scrollByPixels(10 * timeline->pitch());
    manager->recomputeRanges("frame0.k0");
    paint(900, 600);
    onItsBar();
}

TEST_F(DrawingToolsTest, AToolWhoseBarsLeftTheHeldSeriesIsStillDrawnTouchedAndMoved) {
    manager->setRunningMode(6);
    const Pt a = at(0.3, 0.5), b = at(0.5, 0.4);
    click(a);
    move(b);
    click(b);
    CToolObject* tool = tools()->getTool(0);
    const int bar0 = tool->anchor(0).barIndex;
    // 1,100 newer bars: the ring keeps the newest 1,024, the tool's bars are gone from it.
    std::vector<NData::OHLCDataItem> longer = ChartTest::walk(1400, 1000, 5);
    auto series = kLines->get("cn.BTC.15m");
    series->mergeNewest(longer.data() + 299, 1101);
    kLines->notifyUpdated("cn.BTC");
    paint(900, 600);
    ASSERT_FALSE(manager->getDataSource("frame0.k0")->isInstanceOf(CMainDataSource::classId) &&
                 static_cast<CMainDataSource*>(manager->getDataSource("frame0.k0"))->holds(bar0));
    EXPECT_EQ(bar0, tool->anchor(0).barIndex);
    // Scrolled to the oldest held bars, then moved about and dragged over: nothing breaks.
    timeline->dragAnchor = timeline->firstVisibleBar;
    timeline->scrollByPixels(2000 * timeline->pitch());
    manager->recomputeRanges("frame0.k0");
    paint(900, 600);
    for (double f : {0.1, 0.3, 0.5, 0.7, 0.9}) move(at(f, 0.5));
    drag(at(0.5, 0.5), {at(0.55, 0.5), at(0.7, 0.6)});
    manager->setRunningMode(9);
    move(at(0.2, 0.2));
    click(at(0.2, 0.2));
    click(at(0.4, 0.3));
    paint(900, 600);
    EXPECT_EQ(2, tools()->getToolCount());
    EXPECT_EQ(bar0, tool->anchor(0).barIndex);
}

TEST_F(DrawingToolsTest, HoveringSelectsTheOldestOfStackedToolsAndDeleteWithoutSelectionDoesNothing) {
    for (int i = 0; i < 3; ++i) {
        move(at(0.2, 0.9));  // off the row, as on the way to the palette
        manager->setRunningMode(10);
        move(at(0.2, 0.5));
        click(at(0.2, 0.5));
        click(at(0.2, 0.5));
    }
    ASSERT_EQ(3, tools()->getToolCount());
    EXPECT_TRUE(touches(at(0.6, 0.5)));
    EXPECT_EQ(0, tools()->getSelectedIndex());
    move(at(0.6, 0.9));
    EXPECT_EQ(-1, tools()->getSelectedIndex());
    manager->deleteSelectedTool();
    EXPECT_EQ(3, tools()->getToolCount());
}

TEST_F(DrawingToolsTest, AStraightLineOnOnePointTouchesTheWholeArea) {
    EXPECT_EQ(0, pointLineDistance(POINT{500, 20}, POINT{100, 100}, POINT{100, 100}));
    EXPECT_EQ(5, pointLineDistance(POINT{50, 5}, POINT{0, 0}, POINT{100, 0}));
    EXPECT_TRUE(isInExpandedBox(POINT{10, 10}, POINT{20, 20}, POINT{26, 4}));
    EXPECT_FALSE(isInExpandedBox(POINT{10, 10}, POINT{20, 20}, POINT{27, 15}));
}

TEST_F(DrawingToolsTest, AnotherPaletteChoiceOrEscAbandonsAHalfPlacedTool) {
    manager->setRunningMode(15);
    const Pt a = at(0.3, 0.5);
    move(a);
    click(a);
    ASSERT_EQ(CToolObject::kPlacing, tools()->lastTool()->state);
    // Another tool chosen: the unfinished channel goes at the next move, the new tool waits.
    manager->setRunningMode(6);
    move(at(0.4, 0.4));
    ASSERT_EQ(1, tools()->getToolCount());
    EXPECT_TRUE(tools()->lastTool()->isInstanceOf(CSegLineObject::classId));
    click(at(0.4, 0.4));
    // Esc: the half-placed segment goes and the pointer mode is back, with the signal.
    modeSignals.clear();
    EXPECT_TRUE(manager->cancelToolPlacement());
    EXPECT_EQ(0, tools()->getToolCount());
    EXPECT_EQ(kModeCross, manager->getRunningMode());
    EXPECT_EQ(std::vector<int>{kModeCross}, modeSignals);
    move(at(0.5, 0.5));
    EXPECT_EQ(0, tools()->getToolCount()) << "no new tool after Esc";
    EXPECT_FALSE(manager->cancelToolPlacement()) << "Esc without a placement is not the chart's";
    // A pointer mode chosen while a tool waits: the waiting tool goes at the next move.
    manager->setRunningMode(9);
    move(at(0.5, 0.5));
    ASSERT_EQ(1, tools()->getToolCount());
    manager->setRunningMode(kModeNormal);
    move(at(0.5, 0.6));
    EXPECT_EQ(0, tools()->getToolCount());
}

TEST_F(DrawingToolsTest, APeriodSwitchDropsThePanesToolsAndEndsAPlacementThere) {
    manager->setRunningMode(7);
    click(at(0.3, 0.5));
    click(at(0.5, 0.5));
    manager->setRunningMode(9);
    move(at(0.3, 0.3));
    click(at(0.3, 0.3));
    ASSERT_EQ(2, tools()->getToolCount());
    load("cn.BTC.01h", ChartTest::walk(100));
    modeSignals.clear();
    manager->switchSeries("frame0.k0", "cn.BTC.01h");
    paint(900, 600);
    ASSERT_NE(nullptr, tools());
    EXPECT_EQ(0, tools()->getToolCount());
    EXPECT_EQ(kModeCross, manager->getRunningMode());
    EXPECT_EQ(std::vector<int>{kModeCross}, modeSignals);
    // The next choice places a tool on the new series.
    manager->setRunningMode(10);
    move(at(0.4, 0.4));
    click(at(0.4, 0.4));
    click(at(0.4, 0.4));
    EXPECT_EQ(1, tools()->getToolCount());
    EXPECT_EQ(CToolObject::kPlaced, tools()->lastTool()->state);
}

TEST_F(DrawingToolsTest, ADragThatLeavesTheAreaPansInsteadAndLeavesTheToolWhereItWas) {
    manager->setRunningMode(6);
    const Pt a = at(0.3, 0.5);
    move(a);
    down(a);
    move(Pt{a.x + 10, a.y});
    CToolObject* tool = tools()->lastTool();
    ASSERT_EQ(CToolObject::kPlacing, tool->state);
    const int bar = tool->anchor(1).barIndex;
    // Out of the price area (onto the time axis and beyond the window).
    move(Pt{a.x + 10, static_cast<int>(main.bottom) + 15});
    move(Pt{a.x + 10, 2000});
    EXPECT_EQ(bar, tool->anchor(1).barIndex);
    manager->onMouseLeave("frame0", a.x, 2000);
    // Back in: the half-placed tool follows again and a click finishes it.
    const Pt b = at(0.6, 0.4);
    move(b);
    click(b);
    EXPECT_EQ(CToolObject::kPlaced, tool->state);
    EXPECT_EQ(barUnder(b.x), tool->anchor(1).barIndex);
}

TEST(DrawingToolsGeometry, EdgePointsRaysAndFarLines) {
    const RECT r{10, 20, 410, 320};
    auto e = CToolPlotter::lineEdgePoints(r, POINT{100, 100}, POINT{100, 200});
    EXPECT_EQ(20, e.first.y);
    EXPECT_EQ(320, e.second.y);
    e = CToolPlotter::lineEdgePoints(r, POINT{110, 100}, POINT{210, 150});
    EXPECT_EQ(10, e.first.x);
    EXPECT_EQ(50, e.first.y);
    EXPECT_EQ(410, e.second.x);
    EXPECT_EQ(250, e.second.y);
    // An almost vertical line through a far point: the ends stay far but representable.
    e = CToolPlotter::lineEdgePoints(r, POINT{100, -1000000}, POINT{101, 1000000});
    EXPECT_LE(std::abs(e.first.y), 10000000);
    EXPECT_LE(std::abs(e.second.y), 10000000);
}

// What the tool layer draws, read from the drawing log of the overlay pass.
class ToolLayerTest : public DrawingToolsTest {
protected:
    // In the plain pointer mode no cross-hair (in the tools' grey) joins the drawing.
    void SetUp() override {
        DrawingToolsTest::SetUp();
        manager->setRunningMode(kModeNormal);
    }
    std::vector<Platform::DrawOp> overlayOps() {
        Platform::DrawingLog log;
        Platform::DrawingLog::setGlobal(&log);
        manager->invalidate("frame0.none");
        paint(900, 600);
        Platform::DrawingLog::setGlobal(nullptr);
        return log.ops;
    }
    static bool hasLine(const std::vector<Platform::DrawOp>& ops, int x1, int y1, int x2, int y2, uint32_t colour) {
        for (const auto& op : ops)
            if (op.op == "DrawLine" && op.color == colour && op.args.size() == 4 && op.args[0] == x1 &&
                op.args[1] == y1 && op.args[2] == x2 && op.args[3] == y2)
                return true;
        return false;
    }
    static int count(const std::vector<Platform::DrawOp>& ops, const std::string& name) {
        int n = 0;
        for (const auto& op : ops) n += op.op == name;
        return n;
    }
    static constexpr uint32_t kLine = 0xFFAAAAAA;
};

TEST_F(ToolLayerTest, FibonacciLevelsCarryRatioAndPriceAndSkipLevelsBelowTheArea) {
    manager->setRunningMode(4);
    const Pt a = at(0.3, 0.7), b = at(0.5, 0.9);
    click(a);
    move(b);
    click(b);
    move(at(0.9, 0.05));
    CToolObject* tool = tools()->getTool(0);
    ASSERT_EQ(CToolObject::kPlaced, tool->state);
    // Anchor 1 below anchor 0: the 0 level lies lowest; a level under the bottom is skipped.
    tool->anchor(1).price = priceUnder(static_cast<int>(main.bottom) + 40);
    const std::vector<Platform::DrawOp> ops = overlayOps();
    const double p0 = tool->anchor(0).price, p1 = tool->anchor(1).price;
    int labels = 0;
    for (const auto& op : ops)
        labels += op.op == "DrawString" && op.fontSize == 12.0f && op.text.find(L"%") != std::wstring::npos;
    wchar_t expected[64];
    std::swprintf(expected, 64, L"61.8%% %.2f", p0 + 0.382 * (p1 - p0));
    bool found = false;
    for (const auto& op : ops) found = found || op.text == expected;
    EXPECT_TRUE(found) << "no label " << std::string(expected, expected + std::wcslen(expected));
    EXPECT_GT(labels, 0);
    EXPECT_LT(labels, 7) << "the levels below the area are not drawn";
    const POINT q0 = tool->pixel(0);
    EXPECT_TRUE(hasLine(ops, main.left, q0.y, main.right, q0.y, kLine)) << "the 100 level on anchor 0";
}

TEST_F(ToolLayerTest, LinesReachTheAreaEdgesAndHandlesShowWhilePlacingAndUnderThePointer) {
    // A vertical straight line runs from the top to the bottom of the area.
    manager->setRunningMode(7);
    const Pt a = at(0.4, 0.3), b = at(0.4, 0.7);
    click(a);
    move(b);
    // Being placed: the tool and two handles (filled circles).
    std::vector<Platform::DrawOp> ops = overlayOps();
    EXPECT_GE(count(ops, "FillEllipse"), 2);
    click(b);
    move(at(0.9, 0.05));
    ops = overlayOps();
    EXPECT_TRUE(hasLine(ops, a.x, main.top, a.x, main.bottom, kLine));
    EXPECT_EQ(0, count(ops, "FillEllipse")) << "a placed tool away from the pointer has no handles";
    // Under the pointer at an anchor: normal handles and a larger one for that anchor.
    move(a);
    ops = overlayOps();
    int large = 0;
    for (const auto& op : ops)
        if (op.op == "FillEllipse") large += op.args.size() == 4 && op.args[2] == 12;
    EXPECT_EQ(1, large);
    // A horizontal ray whose anchors share x runs from anchor 0 to the right edge.
    manager->setRunningMode(11);
    const Pt c = at(0.2, 0.2);
    move(c);
    click(c);
    click(c);
    move(at(0.9, 0.9));
    ops = overlayOps();
    CToolObject* ray = tools()->lastTool();
    EXPECT_TRUE(hasLine(ops, ray->pixel(0).x, ray->pixel(0).y, main.right, ray->pixel(0).y, kLine));
}

TEST_F(ToolLayerTest, AnArrowOfNoLengthHasNoHead) {
    manager->setRunningMode(8);
    const Pt d = at(0.6, 0.6);
    move(d);
    click(d);
    auto lines = [this] {
        int n = 0;
        for (const auto& op : overlayOps())
            n += op.op == "DrawLine" && op.color == kLine && op.args[0] >= main.left && op.args[0] <= main.right &&
                 op.args[2] >= main.left && op.args[2] <= main.right;
        return n;
    };
    EXPECT_EQ(1, lines());
    move(at(0.7, 0.5));
    EXPECT_EQ(3, lines());
}

TEST_F(ToolLayerTest, ThePriceLineLabelShowsTwoDecimalsOfItsSnappedPrice) {
    manager->setRunningMode(14);
    const NData::OHLCDataItem& item = bars[static_cast<size_t>(timeline->windowEnd() - 10)];
    const Pt p{timeline->barCentre(timeline->windowEnd() - 10), range->valueToY(item.low) + 1};
    move(p);
    click(p);
    click(p);
    move(at(0.05, 0.05));
    ASSERT_EQ(item.low, tools()->lastTool()->anchor(0).price);
    wchar_t expected[48];
    std::swprintf(expected, 48, L"%.2f", item.low);
    bool found = false;
    for (const auto& op : overlayOps())
        if (op.op == "DrawString" && op.text == expected) {
            found = true;
            EXPECT_FLOAT_EQ(static_cast<float>(p.x + 2), op.layout[0]);
            EXPECT_FLOAT_EQ(static_cast<float>(range->valueToY(item.low) - 1), op.layout[1]);
        }
    EXPECT_TRUE(found);
}

// The host view's pictures copy only what the overlays and the base layers drew. Whatever
// the user does, the window must show what a full copy would: the base picture with this
// paint's overlays over it. Each step paints into the view's pictures, presents the changed
// parts to a window stand-in, and compares it pixel for pixel with the base plus overlays.
class FramePictureTest : public DrawingToolsTest {
protected:
    static constexpr int kW = 900, kH = 600;
    void SetUp() override {
        DrawingToolsTest::SetUp();
        ASSERT_TRUE(picture.make(nullptr, kW, kH));
        window = ::CreateCompatibleDC(nullptr);
        windowBitmap = ::CreateCompatibleBitmap(nullptr, kW, kH);
        windowPrevious = ::SelectObject(window, windowBitmap);
        reference = ::CreateCompatibleDC(nullptr);
        referenceBitmap = ::CreateCompatibleBitmap(nullptr, kW, kH);
        referencePrevious = ::SelectObject(reference, referenceBitmap);
        manager->resizeFrame("frame0", picture.baseGraphics(), kW, kH, true);
        picture.paint("frame0");
        picture.present(window);
    }
    void TearDown() override {
        ::SelectObject(window, windowPrevious);
        ::DeleteObject(windowBitmap);
        ::DeleteDC(window);
        ::SelectObject(reference, referencePrevious);
        ::DeleteObject(referenceBitmap);
        ::DeleteDC(reference);
        picture.release();
        DrawingToolsTest::TearDown();
    }
    // A paint as the view makes it after a mouse step (only the overlays asked for), or after
    // new data (the pane too); then the window against base plus overlays.
    void paintAndCompare(const char* step, bool pane = false) {
        SCOPED_TRACE(step);
        manager->invalidate(pane ? "frame0.k0" : "frame0.none");
        picture.paint("frame0");
        picture.present(window);
        ::BitBlt(reference, 0, 0, kW, kH, picture.baseDC(), 0, 0, SRCCOPY);
        {
            Gdiplus::Graphics g(reference);
            g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
            manager->drawFrameOverlays("frame0", &g);
        }
        Platform::DCPixels shownPixels{}, expectedPixels{};
        ASSERT_TRUE(Platform::getDCPixels(window, &shownPixels));
        ASSERT_TRUE(Platform::getDCPixels(reference, &expectedPixels));
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < kH; ++y) {
            const uint32_t* a = shownPixels.data + y * (shownPixels.strideBytes / 4);
            const uint32_t* b = expectedPixels.data + y * (expectedPixels.strideBytes / 4);
            for (int x = 0; x < kW; ++x)
                if (a[x] != b[x] && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        }
        EXPECT_EQ(0, wrong) << "pixels out of date, the first at " << firstX << "," << firstY;
    }

    // The overlays over the base in each area's own order (layout decorations first, then
    // every area's four overlay roles in turn), against the still ones of every area first:
    // the two orders must make the same picture.
    void compareOverlayOrders(const char* step) {
        SCOPED_TRACE(step);
        HDC perArea = ::CreateCompatibleDC(nullptr);
        HBITMAP perAreaBitmap = ::CreateCompatibleBitmap(nullptr, kW, kH);
        HGDIOBJ previous = ::SelectObject(perArea, perAreaBitmap);
        ::BitBlt(perArea, 0, 0, kW, kH, picture.baseDC(), 0, 0, SRCCOPY);
        {
            Gdiplus::Graphics g(perArea);
            g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
            const std::vector<CChartArea*> areas = manager->getFrameAreas("frame0");
            for (CChartArea* a : areas)
                if (a->isInstanceOf(CChartAreaGroup::classId)) static_cast<CChartAreaGroup*>(a)->drawDecorations(&g);
            for (CChartArea* a : areas)
                if (!a->isInstanceOf(CChartAreaGroup::classId)) manager->drawOverlayPass(a, &g);
        }
        Platform::DCPixels a{}, b{};
        ASSERT_TRUE(Platform::getDCPixels(perArea, &a));
        ASSERT_TRUE(Platform::getDCPixels(reference, &b));
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                wrong += a.data[y * (a.strideBytes / 4) + x] != b.data[y * (b.strideBytes / 4) + x];
        EXPECT_EQ(0, wrong);
        ::SelectObject(perArea, previous);
        ::DeleteObject(perAreaBitmap);
        ::DeleteDC(perArea);
    }
    // A tool placed by clicks at a and b (and c).
    void place(int mode, Pt a, Pt b, const Pt* c = nullptr) {
        manager->setRunningMode(mode);
        move(a);
        click(a);
        if (c) {
            move(*c);
            click(*c);
        }
        move(b);
        click(b);
    }

    FramePicture picture;
    HDC window = nullptr, reference = nullptr;
    HBITMAP windowBitmap = nullptr, referenceBitmap = nullptr;
    HGDIOBJ windowPrevious = nullptr, referencePrevious = nullptr;
};

TEST_F(FramePictureTest, TheWindowShowsBaseAndOverlaysAfterEveryPartialPaint) {
    // The cross-hair across the price area and into the sub-chart below it.
    manager->setRunningMode(kModeCross);
    for (const Pt p : {at(0.2, 0.3), at(0.25, 0.6), at(0.8, 0.1), Pt{at(0.5, 0.5).x, static_cast<int>(main.bottom) + 40},
                       at(0.6, 0.4)}) {
        move(p);
        paintAndCompare("cross-hair");
    }
    // A cross-hair move copies a few strips, not the frame.
    EXPECT_FALSE(picture.changed().isAll());
    EXPECT_LT(picture.changed().area() * 5, static_cast<long long>(kW) * kH);
    // A segment placed by clicks, its end following the pointer while it is placed.
    manager->setRunningMode(3);
    const Pt a = at(0.3, 0.7), b = at(0.5, 0.2);
    move(a);
    click(a);
    paintAndCompare("segment begun");
    for (double f : {0.4, 0.45, 0.5}) {
        move(at(f, 0.3));
        paintAndCompare("segment following");
    }
    click(b);
    paintAndCompare("segment placed");
    // Fibonacci levels with their labels, then the segment dragged across them.
    manager->setRunningMode(4);
    const Pt c = at(0.6, 0.8), d = at(0.75, 0.3);
    move(c);
    click(c);
    move(d);
    paintAndCompare("levels following");
    click(d);
    paintAndCompare("levels placed");
    const Pt on = along(a, b, 0.5);
    move(on);
    down(on);
    for (int i = 1; i <= 4; ++i) {
        move(Pt{on.x + i * 2 * timeline->pitch(), on.y - i * 15});
        paintAndCompare("segment dragged");
    }
    up(Pt{on.x + 8 * timeline->pitch(), on.y - 60});
    paintAndCompare("segment dropped");
    // A new bar moves every tool one slot left; the pane's base layers are drawn again.
    std::vector<NData::OHLCDataItem> more = ChartTest::walk(301, 1000, 5);
    auto series = kLines->get("cn.BTC.15m");
    NData::OHLCDataItem pair[2] = {series->getBuffer()->last(), more.back()};
    series->mergeNewest(pair, 2);
    kLines->notifyUpdated("cn.BTC");
    paintAndCompare("new bar", true);
    // The tool under the pointer deleted: its lines leave the window.
    ASSERT_TRUE(touches(Pt{on.x + 7 * timeline->pitch(), on.y - 60}) || touches(along(a, b, 0.5)));
    manager->deleteSelectedTool();
    paintAndCompare("tool deleted");
    // The plain pointer: no cross-hair left behind.
    manager->setRunningMode(kModeNormal);
    move(at(0.9, 0.9));
    paintAndCompare("plain pointer");
}

TEST_F(FramePictureTest, PointerMovesRedrawOnlyStripsAndLeaveTheSamePictureAsAFullRedraw) {
    // Tools across the legends' rows, along the last close and with level labels near the top,
    // then the cross-hair through the legends, over the tools, onto the last-close row, near
    // the price area's edges (the value tag reaching past it), through the sub-charts and the
    // time axis, and while a tool is being placed. After every move the window must show a
    // full redraw of the overlays, and only strips of it may have been copied.
    // A tick before the first pointer move (the still picture not made yet), then a move.
    NData::OHLCDataItem newest = bars.back();
    newest.close = (newest.high + newest.low) / 2;
    tick("cn.BTC.15m", newest);
    paintAndCompare("tick first", true);
    move(at(0.5, 0.5));
    paintAndCompare("first cross-hair");
    const int lastY = range->valueToY(newest.close);
    place(3, Pt{at(0.1, 0).x, static_cast<int>(main.top) + 8}, Pt{at(0.6, 0).x, static_cast<int>(main.top) + 30});
    place(4, at(0.45, 0.9), at(0.7, 0.05));
    place(13, at(0.2, 0.5), Pt{at(0.3, 0).x, lastY});
    place(6, at(0.05, 0.2), at(0.95, 0.02));
    manager->setRunningMode(kModeCross);
    paintAndCompare("tools placed");
    const int bottom = static_cast<int>(main.bottom);
    const RECT sub = manager->getArea("frame0.k0.indic0")->rect;
    const RECT axis = manager->getArea("frame0.k0.timeline")->rect;
    const Pt moves[] = {at(0.3, 0.01), at(0.31, 0.03), at(0.5, 0.04),  Pt{at(0.55, 0).x, lastY},
                        Pt{at(0.56, 0).x, lastY + 3},  Pt{at(0.6, 0).x, bottom - 6}, Pt{at(0.6, 0).x, bottom - 2},
                        Pt{at(0.2, 0).x, static_cast<int>(sub.top) + 2}, Pt{at(0.25, 0).x, static_cast<int>(sub.bottom) - 3},
                        Pt{at(0.99, 0).x, static_cast<int>(axis.top) + 5}, at(0.7, 0.06), at(0.02, 0.5)};
    long long copied = 0;
    for (const Pt& p : moves) {
        move(p);
        paintAndCompare("cross-hair");
        compareOverlayOrders("cross-hair");
        EXPECT_FALSE(picture.changed().isAll());
        copied = std::max(copied, picture.changed().area());
    }
    // The largest move copied the legends' rows and strips (a tool under the pointer drawn
    // on top with its whole line), not a sixth of the frame.
    EXPECT_LT(copied * 6, static_cast<long long>(kW) * kH);
    // A tool being placed among the others: its free end follows the pointer.
    manager->setRunningMode(7);
    move(at(0.35, 0.6));
    click(at(0.35, 0.6));
    for (double f : {0.4, 0.5, 0.62, 0.7}) {
        move(at(f, 0.03));
        paintAndCompare("tool following");
        compareOverlayOrders("tool following");
    }
    click(at(0.7, 0.03));
    paintAndCompare("tool placed");
    // A tool deleted with nothing else invalidated: the next pointer move shows it gone.
    manager->setRunningMode(kModeCross);
    const int before = tools()->getToolCount();
    ASSERT_TRUE(touches(at(0.7, 0.03)) || touches(along(at(0.35, 0.6), at(0.7, 0.03), 0.5)));
    manager->deleteSelectedTool();
    ASSERT_EQ(before - 1, tools()->getToolCount());
    move(at(0.1, 0.9));
    paintAndCompare("tool deleted");
    // Ticks redraw the newest slots, pointer moves in between; then the whole pane.
    for (int i = 0; i < 3; ++i) {
        newest.close += 3;
        newest.high = std::max(newest.high, newest.close);
        tick("cn.BTC.15m", newest);
        paintAndCompare("tick", true);
        move(at(0.8 + 0.05 * i, 0.2));
        paintAndCompare("cross-hair after a tick");
    }
    paintAndCompare("every pane", true);
    for (const Pt& p : {at(0.4, 0.02), at(0.45, 0.3), at(0.9, 0.6)}) {
        move(p);
        paintAndCompare("cross-hair after every pane");
    }
}

}  // namespace
