#include "indicators/EvaluationContext.h"

#include "core/Exception.h"

namespace Velmor {
namespace NData {

EvaluationContext* currentEvaluationContext = nullptr;

void EvaluationContext::getPrices(PriceField field, int from, int count, double* out) const {
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        switch (field) {
            case PriceField::Open: out[k] = getOpen(bar); break;
            case PriceField::High: out[k] = getHigh(bar); break;
            case PriceField::Low: out[k] = getLow(bar); break;
            case PriceField::Close: out[k] = getClose(bar); break;
            case PriceField::Volume: out[k] = getVolume(bar); break;
        }
    }
}

int StandardEvaluationContext::getFirstIndex() const { return series ? series->oldest() : 0; }

const OHLCDataItem& StandardEvaluationContext::bar_(int bar) const {
    if (!series) throw OS::Exception();
    return series->at(bar);
}

void StandardEvaluationContext::getPrices(PriceField field, int from, int count, double* out) const {
    if (count <= 0) return;
    if (!series || !series->holds(from) || !series->holds(from + count - 1)) throw OS::Exception();
    const OHLCDataItem* data = series->data.data();
    const int mask = series->mask;
    // One branch per span, not per bar: this is the inner loop of a full evaluation.
    switch (field) {
        case PriceField::Open:
            for (int k = 0; k < count; ++k) out[k] = data[(from + k) & mask].open;
            break;
        case PriceField::High:
            for (int k = 0; k < count; ++k) out[k] = data[(from + k) & mask].high;
            break;
        case PriceField::Low:
            for (int k = 0; k < count; ++k) out[k] = data[(from + k) & mask].low;
            break;
        case PriceField::Close:
            for (int k = 0; k < count; ++k) out[k] = data[(from + k) & mask].close;
            break;
        case PriceField::Volume:
            for (int k = 0; k < count; ++k) out[k] = data[(from + k) & mask].volume;
            break;
    }
}

}  // namespace NData
}  // namespace Velmor
