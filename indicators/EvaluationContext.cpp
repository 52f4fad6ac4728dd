/*
 * Hands prices to formula nodes, one bar at a time or as a run copied into the caller's array. The
 * base class fills a run with one virtual getter call per bar, while StandardEvaluationContext
 * checks both ends of the run once and copies straight out of the ring's storage. Either way the
 * field is turned into a member pointer before the loop starts.
 */
#include "indicators/EvaluationContext.h"

#include "core/Exception.h"
#include "indicators/RingSpan.h"

namespace Velmor {
namespace NData {

EvaluationContext* currentEvaluationContext = nullptr;

namespace {
using Getter = double (EvaluationContext::*)(int) const;
using Member = double OHLCDataItem::*;

Getter getterOf(PriceField field) {
    switch (field) {
        case PriceField::Open: return &EvaluationContext::getOpen;
        case PriceField::High: return &EvaluationContext::getHigh;
        case PriceField::Low: return &EvaluationContext::getLow;
        case PriceField::Close: return &EvaluationContext::getClose;
        case PriceField::Volume: break;
    }
    return &EvaluationContext::getVolume;
}

Member memberOf(PriceField field) {
    switch (field) {
        case PriceField::Open: return &OHLCDataItem::open;
        case PriceField::High: return &OHLCDataItem::high;
        case PriceField::Low: return &OHLCDataItem::low;
        case PriceField::Close: return &OHLCDataItem::close;
        case PriceField::Volume: break;
    }
    return &OHLCDataItem::volume;
}
}  // namespace

void EvaluationContext::getPrices(PriceField field, int from, int count, double* out) const {
    const Getter get = getterOf(field);
    for (int k = 0; k < count; ++k) out[k] = (this->*get)(from + k);
}

// Without a series this answers 0, whereas reading a price in the same state throws.
int StandardEvaluationContext::getFirstIndex() const { return series ? series->oldest() : 0; }

const OHLCDataItem& StandardEvaluationContext::bar_(int bar) const {
    if (!series) throw OS::Exception();
    return series->at(bar);
}

void StandardEvaluationContext::getPrices(PriceField field, int from, int count, double* out) const {
    if (count <= 0) return;
    // Testing the two ends covers the whole run as long as the held bars are consecutive.
    if (!series || !series->holds(from) || !series->holds(from + count - 1)) throw OS::Exception();
    const OHLCDataItem* data = series->data.data();
    const int mask = series->mask;
    // The field is chosen once per run, not per bar: this is the inner loop of a full evaluation.
    const Member member = memberOf(field);
    // A run that passes the ring's end arrives in pieces: four bars from slot 6 of 8 fill out[0]
    // and out[1], then slots 0 and 1 fill the rest.
    forEachPiece(from, count, mask + 1, [&](int slot, int k, int n) {
        const OHLCDataItem* bars = data + slot;
        for (int i = 0; i < n; ++i) out[k + i] = bars[i].*member;
    });
}

}  // namespace NData
}  // namespace Velmor
