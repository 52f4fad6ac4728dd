/*
 * Turns one reply element into a TWAP order and later into the texts a list shows. decode() fills
 * the plain fields on a pool thread; the texts are built from them in one go when a getter first
 * asks on the UI thread, and are then kept. Code that changes a field after that has to call
 * updateTexts(), or the getters go on returning the old texts.
 */
#include "spot/SpotTWAPOrder.h"

#include "platform/win32/ThreadCheck.h"
#include "spot/StrategyOrderFields.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotTWAPOrder);

using namespace StrategyFields;

// The members present are stored even when the result is false. Texts already made are not
// dropped, so this is meant for a new record.
bool SpotTWAPOrder::decode(const rapidjson::Value& o) {
    readIdText(o, "id", id);
    readIdText(o, "createdDate", createdDate);
    readInt(o, "type", type);
    readInt(o, "status", status);
    readDouble(o, "tradeValue", tradeValue);
    readDouble(o, "priceRange", priceRange);
    readDouble(o, "orderRatio", orderRatio);
    readDouble(o, "singleMax", singleMax);
    readDouble(o, "protePrice", protePrice);
    readDouble(o, "orderInterval", orderInterval);
    readDouble(o, "dealValue", dealValue);
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
    cancelState = kCancelNone;
    return createdTimeReadable(createdDate);
}

void SpotTWAPOrder::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    texts_.reset();
    cancelState = kCancelNone;
}

const SpotTWAPOrderTexts& SpotTWAPOrder::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    if (!texts_) {
        auto t = std::make_unique<SpotTWAPOrderTexts>();
        makeTexts(*t);
        texts_ = std::move(t);
    }
    return *texts_;
}

void SpotTWAPOrder::makeTexts(SpotTWAPOrderTexts& t) const {
    t.idText = wideAscii(id);
    createdTimeText(createdDate, t.createdText);
    t.typeNumberText = std::to_wstring(type);
    t.tradeValueText = rounded(tradeValue, 6);
    // The range is held as a fraction: 0.005 gives "0.5" here and "0.5%" in priceRangeText, which
    // is put together further down and needs this number first.
    t.priceRangeNumberText = rounded(priceRange * 100, 6);
    t.orderRatioNumberText = rounded(orderRatio * 100, 6);
    t.singleMaxText = rounded(singleMax, 6);
    t.protePriceText = rounded(protePrice, 6);
    t.orderIntervalNumberText = rounded(orderInterval, 6);
    t.dealValueText = rounded(dealValue, 6);
    t.statusNumberText = std::to_wstring(status);
    t.typeText = sideText(type == 1);
    t.priceRangeText = t.priceRangeNumberText + L"%";
    t.orderRatioText = t.orderRatioNumberText + L"%";
    t.orderIntervalText = t.orderIntervalNumberText + L"s";
    // A status outside -1 to 4 leaves statusText empty, while statusNumberText still shows the
    // number.
    switch (status) {
        case -1: t.statusText = L"已撤销"; break;
        case 0: t.statusText = L"等待委托"; break;
        case 1: t.statusText = L"部分委托"; break;
        case 2: t.statusText = L"等待"; break;
        case 3: t.statusText = L"已委托"; break;
        case 4: t.statusText = L"委托暂停"; break;
        default: break;
    }
}

// Doubles are compared exactly. Whether the texts are made plays no part, so a record already
// shown can equal a freshly decoded one.
bool SpotTWAPOrder::equals(const SpotTWAPOrder& o) const {
    return id == o.id && createdDate == o.createdDate && type == o.type && tradeValue == o.tradeValue &&
           priceRange == o.priceRange && orderRatio == o.orderRatio && singleMax == o.singleMax &&
           protePrice == o.protePrice && orderInterval == o.orderInterval && dealValue == o.dealValue &&
           cancelState == o.cancelState && status == o.status;
}

}  // namespace NData
}  // namespace Velmor
