#pragma once
// The vertical scale of one data area (prices in the price area, values in a sub-chart):
// the lowest and highest value over the visible bars, widened or clamped by the class's
// rule, mapped to the area's pixels between its margins, with tick values at "nice" steps.
// Registered under its data area's name.
//
// An update whose bounds leave nothing to show (no value in the window, a zero-height area)
// keeps no scale and no ticks: every plotter of the area then draws nothing that depends on
// values, and nothing divides by zero.
//
// Threading: UI thread only.

#include <limits>
#include <string>
#include <vector>

#include "chart/CChartObject.h"

namespace Velmor {
namespace Chart {

class CRange : public CChartObject {
    VELMOR_CLASS_ID(CRange, CChartObject)
public:
    static constexpr double kNone = -std::numeric_limits<double>::max();

    explicit CRange(const std::string& dataAreaName) : CChartObject(dataAreaName) {}
    ~CRange() override;

    virtual void adjustBounds(double& min, double& max);
    virtual double getTickStep();
    virtual void buildTicks();

    // From the area's ".main" and ".secondary" providers. False when the bounds could not be
    // mapped (nothing to show).
    bool update();
    // Maps the bounds to the data area; false when rejected (min not below max).
    bool setBounds(double min, double max);
    int valueToY(double v) const;
    int getCursorY() const;
    double getCursorValue() const;
    // Whether values can be drawn: a positive scale over a real span.
    bool drawable() const { return scale > 0 && max - min != 0 && max > min; }

    bool changed = true;
    double min = std::numeric_limits<double>::max();
    double max = -std::numeric_limits<double>::max();
    double bottomEdgeValue = std::numeric_limits<double>::max();
    double topEdgeValue = -std::numeric_limits<double>::max();
    double scale = 0;
    int topPixel = 0;
    int bottomPixel = 0;
    int topMargin = 0;
    int bottomMargin = 0;
    int tickSpacing = 36;
    int cursorY = -1;
    double cursorValue = kNone;
    std::vector<double> ticks;
    // Decimals of the tick labels: two, or more where two would show two ticks alike or a
    // tick off zero as 0.
    int labelDecimals = 2;
};

// The price area's range: a flat or nearly flat market keeps at least 0.1 % of room around
// the middle price; bounds below 0 become 0.
class CMainRange : public CRange {
    VELMOR_CLASS_ID(CMainRange, CRange)
public:
    explicit CMainRange(const std::string& name) : CRange(name) {}
    void adjustBounds(double& min, double& max) override;
};

class CPositiveRange : public CRange {
    VELMOR_CLASS_ID(CPositiveRange, CRange)
public:
    explicit CPositiveRange(const std::string& name) : CRange(name) {}
    void adjustBounds(double& min, double& max) override;
};

class CZeroBasedPositiveRange : public CRange {
    VELMOR_CLASS_ID(CZeroBasedPositiveRange, CRange)
public:
    explicit CZeroBasedPositiveRange(const std::string& name) : CRange(name) {}
    void adjustBounds(double& min, double& max) override;
};

// Symmetric about zero, cut into an odd number of bands so that 0 lies in the middle one.
class CZeroCenteredRange : public CRange {
    VELMOR_CLASS_ID(CZeroCenteredRange, CRange)
public:
    explicit CZeroCenteredRange(const std::string& name) : CRange(name) { tickSpacing = 30; }
    void adjustBounds(double& min, double& max) override;
    double getTickStep() override;
    void buildTicks() override;
};

// Percentages: ticks at 0, 20, 50, 80 and 100 as the height allows.
class CPercentageRange : public CRange {
    VELMOR_CLASS_ID(CPercentageRange, CRange)
public:
    explicit CPercentageRange(const std::string& name) : CRange(name) {}
    void buildTicks() override;
};

}  // namespace Chart
}  // namespace Velmor
