// The chart journey: a trader shapes the main frame's chart (layout, period, a sub-chart
// indicator with a parameter of their own, a drawn trend line; the indicator picker closed
// with Esc, which leaves the chart as it is), quits with the close button
// and starts again in the same application folder. What the chart's template keeps (layout,
// period, indicators with their parameters) comes back; drawn lines live only in memory and
// do not.
#include "ChartJourney.h"

#include <chrono>
#include <memory>
#include <string>

#include "Journeys.h"
#include "JourneySteps.h"

namespace Velmor {
namespace Journeys {

namespace {

constexpr int kSeenMs = 5000;
constexpr int kQuitMs = 5000;

// The chart panel fills the main frame left of the depth and trades. Its bottom strip holds
// the six layout options and the option that shows the drawing-tools palette.
constexpr int kLayoutDualVertX = 114, kLayoutStripY = 787;
constexpr int kShowToolsX = 1153;
// With two charts one above the other the upper chart ends at y 398 and the lower chart's
// period bar starts at 400; its right part is the bar's plain background.
const ScreenRect kLowerPeriodBarRest{450, 402, 350, 18};
constexpr uint32_t kPeriodBarGrey = 0x333333;
// The upper chart's period bar: the "1分" and "15分" options and the yellow of the chosen one,
// and the "指标" control that opens the indicator picker when the pointer rests on it.
constexpr int kOneMinuteX = 54, kPeriodBarY = 35;
const ScreenRect kOneMinuteOption{38, 26, 38, 24};
const ScreenRect kFifteenMinuteOption{165, 26, 50, 24};
constexpr uint32_t kChosenYellow = 0xF9EE30;
constexpr int kIndicatorsX = 430;
// On the picker, from its top left corner: the KDJ row of the sub-chart indicators.
constexpr int kKdjRowDx = 40, kKdjRowDy = 156;
// The upper chart's panes are split by full-width lines of this grey: three (price, volume,
// MACD, time axis) before a fourth sub-chart is added.
constexpr uint32_t kSeparatorGrey = 0x666666;
constexpr int kUpperChartTop = 52, kUpperChartBottom = 398;
// With the KDJ sub-chart added: its legend's name ("KDJ(9,3,3)") at the left of its first row,
// and the settings button in the top right corner of its value axis, shown under the pointer.
// The name ends by x = 58 even with two-digit periods; the live "K:" value follows from x = 66,
// so the region stops before it.
const ScreenRect kKdjLegendName{0, 329, 62, 14};
constexpr int kKdjAxisX = 830, kKdjAxisY = 356;
constexpr int kKdjSettingsX = 810, kKdjSettingsY = 337;
// On the parameter editor, from its top left corner: the first period field and OK, and the
// line under the buttons that says why a value is not applied, in its red.
constexpr int kFirstParamDx = 220, kFirstParamDy = 30;
constexpr int kParamOkDx = 245, kParamOkDy = 145;
constexpr int kParamReasonDx = 20, kParamReasonDy = 160, kParamReasonWidth = 360, kParamReasonHeight = 20;
constexpr uint32_t kReasonRed = 0xFF6B5B;
// The palette (shown left of the chart, which moves 35 pixels right): the straight-line tool.
const ScreenRect kPalette{0, 40, 34, 400};
constexpr int kStraightLineX = 17, kStraightLineY = 134;
// Two points of the upper chart's price area the line is drawn through, and the grey it is
// drawn in; the price area it is counted in.
constexpr int kLineFromX = 150, kLineFromY = 190, kLineToX = 450, kLineToY = 90;
constexpr uint32_t kLineGrey = 0xAAAAAA;
const ScreenRect kUpperPriceArea{40, 52, 750, 170};
// The main frame's close button.
constexpr int kCloseX = 1266, kCloseY = 12;
// A resting place for the pointer outside the chart: over the trades list.
constexpr int kRestX = 1180, kRestY = 600;

void rest() { Screen::move(kRestX, kRestY); }

bool isPixelOf(uint32_t pixel, uint32_t rgb, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

// The number of full-width separator lines in the upper chart: one more than its sub-charts.
int upperChartSeparators(Journey& j) {
    const std::vector<uint32_t> column = j.screen().pixels(ScreenRect{45, kUpperChartTop, 1, kUpperChartBottom - kUpperChartTop});
    const std::vector<uint32_t> middle = j.screen().pixels(ScreenRect{300, kUpperChartTop, 1, kUpperChartBottom - kUpperChartTop});
    const std::vector<uint32_t> right = j.screen().pixels(ScreenRect{700, kUpperChartTop, 1, kUpperChartBottom - kUpperChartTop});
    int lines = 0;
    for (size_t y = 0; y < column.size() && y < middle.size() && y < right.size(); ++y)
        if (isPixelOf(column[y], kSeparatorGrey, 8) && isPixelOf(middle[y], kSeparatorGrey, 8) &&
            isPixelOf(right[y], kSeparatorGrey, 8))
            ++lines;
    return lines;
}

bool twoChartsShown(Journey& j) {
    const ScreenRect& r = kLowerPeriodBarRest;
    return j.screen().countColour(r, kPeriodBarGrey, 6) > r.w * r.h * 9 / 10;
}

bool oneMinuteChosen(Journey& j) {
    return j.screen().countColour(kOneMinuteOption, kChosenYellow, 40) > 40 &&
           j.screen().countColour(kFifteenMinuteOption, kChosenYellow, 40) < 5;
}

int lineGreyPixels(Journey& j) { return j.screen().countColour(kUpperPriceArea, kLineGrey, 6); }

// What the first run leaves for the second to compare with.
struct ChartState {
    uint64_t defaultLegend = 0;  // "KDJ(9,3,3)"
    uint64_t editedLegend = 0;   // "KDJ(14,3,3)"
    int greyBeforeLine = 0;
    int lineGrey = 0;
};

Step chooseLayout() {
    return {"layout: two charts one above the other", [](Journey& j) {
                if (twoChartsShown(j)) return std::string("two charts are shown before the layout was chosen");
                Screen::click(kLayoutDualVertX, kLayoutStripY);
                rest();
                return expect(j.waitFor([&] { return twoChartsShown(j); }, kSeenMs), "no second chart with its period bar");
            }};
}

Step choosePeriod() {
    return {"period: the upper chart switches from 15 minutes to 1 minute", [](Journey& j) {
                if (oneMinuteChosen(j)) return std::string("1 minute is chosen before the click");
                Screen::click(kOneMinuteX, kPeriodBarY);
                rest();
                return expect(j.waitFor([&] { return oneMinuteChosen(j); }, kSeenMs),
                              "the period bar does not show 1 minute chosen");
            }};
}

Step addSubChart(std::shared_ptr<ChartState> state) {
    return {"indicator picker: KDJ added as a sub-chart of the upper chart", [state](Journey& j) {
                const int before = upperChartSeparators(j);
                if (before != 3) return "the upper chart has " + std::to_string(before) + " separators, not 3";
                Screen::move(kIndicatorsX, kPeriodBarY);
                TopWindow picker;
                if (!j.waitFor(
                        [&] {
                            picker = j.screen().findWindow("techIndexWnd");
                            return picker.xid != 0 && j.screen().distinctColours(picker.rect) >= 8;
                        },
                        kSeenMs))
                    return std::string("no indicator picker under the pointer");
                j.screenshot("picker");
                Screen::click(picker.rect.x + kKdjRowDx, picker.rect.y + kKdjRowDy);
                // The picker closes when the pointer leaves it.
                rest();
                if (!j.waitFor([&] { return j.screen().findWindow("techIndexWnd").xid == 0; }, kSeenMs))
                    return std::string("the picker stayed open after the pointer left it");
                if (!j.waitFor([&] { return upperChartSeparators(j) == 4; }, kSeenMs))
                    return std::string("no fourth sub-chart in the upper chart");
                state->defaultLegend = j.screen().regionHash(kKdjLegendName);
                return std::string();
            }};
}

Step escClosesThePicker() {
    return {"the indicator picker takes no keyboard; Esc closes it and nothing else: the chart stays", [](Journey& j) {
                rest();
                const unsigned long typingInto = j.screen().keyboardWindow();
                Screen::move(kIndicatorsX, kPeriodBarY);
                if (!j.waitFor([&] { return j.screen().findWindow("techIndexWnd").xid != 0; }, kSeenMs))
                    return std::string("no indicator picker under the pointer");
                j.screenshot("picker");
                // (A window manager gives a window that asks for the keyboard the focus as it maps it.)
                if (j.waitFor([&] { return j.screen().keyboardWindow() != typingInto; }, 300))
                    return std::string("the indicator picker took the keyboard");
                // The pointer stays where it is: the picker goes and does not come back by itself.
                Screen::key("Escape");
                if (!j.waitFor([&] { return j.screen().findWindow("techIndexWnd").xid == 0; }, kSeenMs))
                    return std::string("Esc left the picker open");
                const auto since = std::chrono::steady_clock::now();
                j.waitFor([&] { return j.screen().findWindow("techIndexWnd").xid != 0; }, 600);
                if (Journey::msSince(since) < 600) return std::string("the picker came back with the pointer still");
                j.screenshot("closed-by-esc");
                const bool chart = upperChartSeparators(j) == 4;
                rest();
                return expect(chart, "Esc went on to the chart: it left for the market board");
            }};
}

Step editParameter(std::shared_ptr<ChartState> state) {
    return {"parameter editor: a period of 0.4 is kept and refused with its reason, then KDJ's first period becomes 14",
            [state](Journey& j) {
                // The value axis shows its buttons while the pointer is over it.
                Screen::move(kKdjAxisX, kKdjAxisY);
                Screen::click(kKdjSettingsX, kKdjSettingsY);
                TopWindow editor;
                if (!j.waitFor(
                        [&] {
                            editor = j.screen().findWindow("Velmor客户端");
                            return editor.xid != 0 && j.screen().distinctColours(editor.rect) >= 8;
                        },
                        kSeenMs))
                    return std::string("no parameter editor");
                const int fx = editor.rect.x + kFirstParamDx, fy = editor.rect.y + kFirstParamDy;
                const ScreenRect field{fx - 40, fy - 10, 80, 20};
                const ScreenRect reason{editor.rect.x + kParamReasonDx, editor.rect.y + kParamReasonDy,
                                        kParamReasonWidth, kParamReasonHeight};
                const auto reasonShown = [&] { return j.screen().countColour(reason, kReasonRed, 40) > 20; };
                Screen::click(fx, fy);
                Screen::key("End");
                Screen::key("BackSpace");
                Screen::key("BackSpace");
                // No period: the text stays, nothing is applied, and the editor says why.
                typeAndSee(j, field, "0.4");
                if (!j.waitFor(reasonShown, kSeenMs)) return std::string("no reason said for the period 0.4");
                j.screenshot("editor-refused");
                if (j.screen().regionHash(kKdjLegendName) != state->defaultLegend)
                    return std::string("the period 0.4 changed the KDJ legend");
                for (int i = 0; i < 3; ++i) Screen::key("BackSpace");
                typeAndSee(j, field, "14");
                if (!j.waitFor([&] { return !reasonShown(); }, kSeenMs))
                    return std::string("the reason stayed with the period 14");
                j.screenshot("editor-filled");
                Screen::click(editor.rect.x + kParamOkDx, editor.rect.y + kParamOkDy);
                if (!j.waitFor([&] { return j.screen().findWindow("Velmor客户端").xid == 0; }, kSeenMs))
                    return std::string("the editor stayed open after OK");
                rest();
                if (!j.waitFor([&] { return j.screen().regionHash(kKdjLegendName) != state->defaultLegend; }, kSeenMs))
                    return std::string("the KDJ legend still names the default parameters");
                state->editedLegend = j.screen().regionHash(kKdjLegendName);
                return std::string();
            }};
}

Step drawTrendLine(std::shared_ptr<ChartState> state) {
    return {"drawing tools: a straight line drawn through two points of the upper chart", [state](Journey& j) {
                Screen::click(kShowToolsX, kLayoutStripY);
                if (!j.waitFor([&] { return j.screen().countColour(kPalette, kPeriodBarGrey, 6) > 2000; }, kSeenMs))
                    return std::string("no drawing-tools palette");
                rest();
                // Settled after the chart moved right of the palette.
                int grey = -1;
                j.waitFor(
                    [&] {
                        const int now = lineGreyPixels(j);
                        const bool same = now == grey;
                        grey = now;
                        return same;
                    },
                    1000);
                state->greyBeforeLine = grey;
                Screen::click(kStraightLineX, kStraightLineY);
                Screen::click(kLineFromX, kLineFromY);
                Screen::click(kLineToX, kLineToY);
                rest();
                if (!j.waitFor([&] { return lineGreyPixels(j) > state->greyBeforeLine + 300; }, kSeenMs))
                    return std::string("no line drawn across the upper chart");
                state->lineGrey = lineGreyPixels(j) - state->greyBeforeLine;
                j.figure("drawn line: " + std::to_string(state->lineGrey) + " pixels of its grey");
                return std::string();
            }};
}

Step quitWithCloseButton() {
    return {"the close button quits", [](Journey& j) {
                Screen::click(kCloseX, kCloseY);
                int status = -1;
                if (!j.program().waitExit(kQuitMs, &status)) return std::string("still running 5 s after the close button");
                return expect(status == 0, "ended with status " + std::to_string(status));
            }};
}

Step restored(std::shared_ptr<ChartState> state) {
    return {"started again: layout, period and KDJ(14,3,3) restored", [state](Journey& j) {
                rest();
                if (!twoChartsShown(j)) return std::string("the layout of two charts was not restored");
                if (!j.waitFor([&] { return oneMinuteChosen(j); }, kSeenMs))
                    return std::string("the upper chart's 1 minute period was not restored");
                if (!j.waitFor([&] { return upperChartSeparators(j) == 4; }, kSeenMs))
                    return std::string("the KDJ sub-chart was not restored");
                return expect(j.waitFor([&] { return j.screen().regionHash(kKdjLegendName) == state->editedLegend; }, kSeenMs),
                              "the KDJ legend does not name the edited parameters");
            }};
}

Step lineNotKept(std::shared_ptr<ChartState> state) {
    return {"the drawn line is gone: drawn lines live only in memory", [state](Journey& j) {
                // Shown again, the palette moves the chart where it was when the line was drawn.
                Screen::click(kShowToolsX, kLayoutStripY);
                if (!j.waitFor([&] { return j.screen().countColour(kPalette, kPeriodBarGrey, 6) > 2000; }, kSeenMs))
                    return std::string("no drawing-tools palette");
                rest();
                const int grey = lineGreyPixels(j);
                return expect(grey < state->greyBeforeLine + state->lineGrey / 2,
                              "the upper chart shows " + std::to_string(grey) + " pixels of the line's grey");
            }};
}

}  // namespace

std::vector<Step> chartJourney() {
    auto state = std::make_shared<ChartState>();
    return {
        startProgram(),
        mainFrameLive(false),
        chooseLayout(),
        choosePeriod(),
        addSubChart(state),
        escClosesThePicker(),
        editParameter(state),
        drawTrendLine(state),
        quitWithCloseButton(),
        startProgram(),
        mainFrameLive(false),
        restored(state),
        lineNotKept(state),
    };
}

}  // namespace Journeys
}  // namespace Velmor
