#pragma once
// What formula nodes read while an indicator computes: the prices of the K-line series it
// is evaluated over, and the first bar at which every one of its series could be computed.
//
// Threading: UI thread. One context is current at a time, set by the indicator that
// evaluates (currentEvaluationContext) for the length of that evaluation.

#include <memory>

#include "core/Exception.h"
#include "core/SequentialBuffer.h"
#include "model/OHLCDataItem.h"

namespace Velmor {
namespace NData {

using OHLCDataBuffer = Util::SequentialBuffer<OHLCDataItem>;

// The five prices a leaf can read.
enum class PriceField { Open, High, Low, Close, Volume };

class EvaluationContext {
public:
    virtual ~EvaluationContext() = default;

    // Forgets the first valid bar.
    virtual void reset() { firstValidBar = -1; }
    // The oldest bar the series holds (0 while it holds fewer than its capacity).
    virtual int getFirstIndex() const = 0;
    // A price of a held bar; a bar the series does not hold throws OS::Exception.
    virtual double getOpen(int bar) const = 0;
    virtual double getHigh(int bar) const = 0;
    virtual double getLow(int bar) const = 0;
    virtual double getClose(int bar) const = 0;
    virtual double getVolume(int bar) const = 0;

    // One price of bars [from, from + count) into out. Throws OS::Exception, writing nothing,
    // when any of them is not held.
    virtual void getPrices(PriceField field, int from, int count, double* out) const;

    // -1 until the first bar at which every series of the indicator was computed.
    int firstValidBar = -1;
};

class StandardEvaluationContext final : public EvaluationContext {
public:
    int getFirstIndex() const override;
    double getOpen(int bar) const override { return bar_(bar).open; }
    double getHigh(int bar) const override { return bar_(bar).high; }
    double getLow(int bar) const override { return bar_(bar).low; }
    double getClose(int bar) const override { return bar_(bar).close; }
    double getVolume(int bar) const override { return bar_(bar).volume; }
    void getPrices(PriceField field, int from, int count, double* out) const override;

    // Shared with the K-line model, so the bars stay alive while an evaluation reads them.
    std::shared_ptr<OHLCDataBuffer> series;

private:
    const OHLCDataItem& bar_(int bar) const;
};

// The context of the evaluation that is running; null before the first one.
extern EvaluationContext* currentEvaluationContext;

// The current context; no evaluation running throws OS::Exception (a node evaluated on its
// own has no prices to read). Inline: window nodes ask for it at every bar.
inline EvaluationContext& evaluationContext() {
    if (currentEvaluationContext == nullptr) throw OS::Exception();
    return *currentEvaluationContext;
}

}  // namespace NData
}  // namespace Velmor
