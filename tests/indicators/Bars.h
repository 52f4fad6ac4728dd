#pragma once
// K-line bars for the indicator tests: a fixture with flat, zero-volume, gap and spike
// stretches, and helpers that put bars into a series buffer the way the model does.

#include <memory>
#include <vector>

#include "indicators/EvaluationContext.h"

namespace IndicatorTest {

using Velmor::NData::OHLCDataBuffer;
using Velmor::NData::OHLCDataItem;

struct Bar {
    double open, high, low, close, volume;
};

// Bars whose open, high, low and close are all the close; volume 1.
std::vector<Bar> closes(const std::vector<double>& values);

// 1,300 bars (the ring of 1,024 wraps): a seeded random walk with, among them, 80 flat bars
// (open = high = low = close, volume kept) at 300 and again at 1,150, 40 bars without volume at
// 500 and at 1,050, a price gap of +40 % at 700 and -30 % at 1,210, and one-bar spikes (a
// high of three times the close, a low near zero) at 900 and 1,240.
std::vector<Bar> fixture();

OHLCDataItem toItem(const Bar& bar, int position);
std::shared_ptr<OHLCDataBuffer> buffer(const std::vector<Bar>& bars);
void append(OHLCDataBuffer& buffer, const Bar& bar);
// Rewrites the newest bar.
void rewriteLast(OHLCDataBuffer& buffer, const Bar& bar);

}  // namespace IndicatorTest
