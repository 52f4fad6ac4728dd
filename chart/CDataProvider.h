#pragma once
// Values per bar for one data area: the bars of the pane's series (CMainDataProvider) or the
// outputs of one indicator (CIndicatorDataProvider). Registered under the area's name and
// ".main" (the area's own series) or ".secondary" (an indicator shown in it). Each keeps the
// lowest and highest value over the visible bars, which the value range and the high/low
// markers read.
//
// Threading: UI thread only.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChartObject.h"

namespace Velmor {
namespace NData {
class COutputExpr;
class Indicator;
}

namespace Chart {

class CMainDataSource;

class CDataProvider : public CChartObject {
    VELMOR_CLASS_ID(CDataProvider, CChartObject)
public:
    explicit CDataProvider(const std::string& name) : CChartObject(name) {}
    ~CDataProvider() override;

    // Lowest and highest value at one bar; false when the bar has none.
    virtual bool getRange(int bar, double out[2]) = 0;
    virtual void bindSource() = 0;
    virtual double getValue(int bar) { return 0; }

    // The window extremes over the pane's visible bars (largest and negative largest double
    // and bars -1 when the window has no value).
    void updateRange();
    // For n window starts in descending order, the extremes of [start, end), scanning from
    // end - 1 down (the windows are nested); a start not below end gives (0, 0). False once
    // no value was found yet where the extremes are asked for.
    bool findRange(int end, const int* starts, int n, double (*pairs)[2], int (*bars)[2]);

    double windowMin = 0;
    double windowMax = 0;
    int windowMinBar = -1;
    int windowMaxBar = -1;
};

class CMainDataProvider : public CDataProvider {
    VELMOR_CLASS_ID(CMainDataProvider, CDataProvider)
public:
    // Binds at once.
    explicit CMainDataProvider(const std::string& name);
    bool getRange(int bar, double out[2]) override;
    // The K-line source of the pane; another kind of source throws OS::Exception.
    void bindSource() override;
    double getValue(int bar) override;

    CMainDataSource* source = nullptr;
};

class CIndicatorDataProvider : public CDataProvider {
    VELMOR_CLASS_ID(CIndicatorDataProvider, CDataProvider)
public:
    explicit CIndicatorDataProvider(const std::string& name) : CDataProvider(name) {}
    // Gives back its use of the indicator.
    ~CIndicatorDataProvider() override;

    bool getRange(int bar, double out[2]) override;
    void bindSource() override {}

    // Holds a use of the indicator (the key's count in the registry) until replaced by the
    // manager or destroyed.
    void setIndicator(const std::shared_ptr<NData::Indicator>& indicator);
    // Empty when the indicator has gone.
    std::shared_ptr<NData::Indicator> getIndicator() const { return indicator_.lock(); }
    const std::string& getIndicatorKey() const { return key_; }
    // The output's value at the bar; NaN where it has none.
    double getOutputValue(int output, int bar) const;

    // The indicator's outputs, fixed once it is built; valid while it lives.
    const std::vector<NData::COutputExpr*>& outputs() const { return outputs_; }
    bool alive() const { return !indicator_.expired(); }

private:
    std::weak_ptr<NData::Indicator> indicator_;
    std::string key_;
    std::vector<NData::COutputExpr*> outputs_;
};

}  // namespace Chart
}  // namespace Velmor
