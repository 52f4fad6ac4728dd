#pragma once
// Shared pieces of the indicator tests: an indicator whose formulas a test writes, nodes that
// record or refuse bars, and value comparisons that treat NaN as a value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "indicators/Formula.h"
#include "indicators/Indicator.h"
#include "indicators/IndicatorManager.h"
#include "model/IndicatorNamedObject.h"
#include "tests/indicators/Bars.h"

namespace IndicatorTest {

using namespace Velmor::NData;

// An indicator without a class of its own: the test appends its formulas.
class FormulaIndicator : public Indicator {
public:
    explicit FormulaIndicator(const std::string& key = "cn.BTC.15m.TEST") : Indicator(key) {}
    std::wstring getName() const override { return L"TEST"; }
};

// A node that records the bars it is evaluated at and answers the close; it throws
// OS::Exception (or, with `foreign`, std::runtime_error) at `failAt` and later bars.
class RecordingExpr : public CExpr {
public:
    double evaluate(int bar) override {
        bars.push_back(bar);
        if (failAt >= 0 && bar >= failAt) {
            if (foreign) throw std::runtime_error("test failure");
            throw Velmor::OS::Exception();
        }
        return evaluationContext().getClose(bar);
    }
    void reset() override {}
    std::vector<int> bars;
    int failAt = -1;
    bool foreign = false;
};

// The indicator of the factory name, built and evaluated from scratch over the bars.
inline std::shared_ptr<Indicator> evaluated(const std::string& part, const std::shared_ptr<OHLCDataBuffer>& bars) {
    auto indicator = IndicatorManager::createIndicator(IndicatorNamedObject("cn.BTC.15m." + part));
    indicator->evaluate(bars);
    return indicator;
}

// The output's value, or NaN where it throws (a bar not cached).
inline double valueAt(Indicator& indicator, int output, int bar) {
    try {
        return indicator.getOutput(output)->evaluate(bar);
    } catch (const Velmor::OS::Exception&) {
        return std::nan("");
    }
}

inline bool sameBits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Equal up to rounding: both NaN, or within 1e-9 of the larger of 1 and |expected|.
inline bool closeTo(double actual, double expected) {
    if (std::isnan(expected) || std::isnan(actual)) return std::isnan(expected) && std::isnan(actual);
    return std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

inline std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace IndicatorTest
