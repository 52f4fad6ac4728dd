/*
 * Carries a trail order from the reply to the list in two steps: decode() stores the fields on a
 * pool thread, and the first text getter on the UI thread formats all the texts together. They
 * stay cached until updateTexts() drops them.
 */
#include "spot/SpotTrailOrder.h"

#include "platform/win32/ThreadCheck.h"
#include "spot/StrategyOrderFields.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotTrailOrder);

using namespace StrategyFields;

bool SpotTrailOrder::decode(const rapidjson::Value& o) {
    readIdText(o, "id", id);
    readIdText(o, "createdDate", createdDate);
    readInt(o, "type", type);
    readDouble(o, "tradeValue", tradeValue);
    readDouble(o, "range", range);
    readDouble(o, "protePrice", protePrice);
    readInt(o, "status", status);
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
    cancelState = kCancelNone;
    return createdTimeReadable(createdDate);
}

void SpotTrailOrder::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    // The getters return references into this object, so a reference kept from before the reset is
    // dangling afterwards.
    texts_.reset();
    cancelState = kCancelNone;
}

const SpotTrailOrderTexts& SpotTrailOrder::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    if (!texts_) {
        auto t = std::make_unique<SpotTrailOrderTexts>();
        makeTexts(*t);
        texts_ = std::move(t);
    }
    return *texts_;
}

void SpotTrailOrder::makeTexts(SpotTrailOrderTexts& t) const {
    t.idText = wideAscii(id);
    createdTimeText(createdDate, t.createdText);
    t.typeText = sideText(type == 1);
    t.tradeValueText = rounded(tradeValue, 4);
    // The fraction becomes a percentage: 0.015 is shown as "1.5%", since rounded() drops the
    // trailing zeros.
    t.rangeText = rounded(range * 100, 4) + L"%";
    t.protePriceText = rounded(protePrice, 4);
    // Any other status leaves the text empty, and no number text exists here to show it instead.
    switch (status) {
        case -1: t.statusText = L"已撤销"; break;
        case 0: t.statusText = L"等待委托"; break;
        case 1: t.statusText = L"已委托"; break;
        default: break;
    }
}

bool SpotTrailOrder::equals(const SpotTrailOrder& o) const {
    return cancelState == o.cancelState && createdDate == o.createdDate && id == o.id && protePrice == o.protePrice &&
           range == o.range && status == o.status && tradeValue == o.tradeValue && type == o.type;
}

}  // namespace NData
}  // namespace Velmor
