/*
 * Turns one JSON reply element into an iceberg order and, later, into the Chinese texts of its
 * row. decode fills plain fields only; the first text getter goes through texts(), which has
 * makeTexts build the whole set and keeps it in texts_. A field changed after that reaches the
 * display only once updateTexts has dropped the set.
 */
#include "spot/SpotIcebergOrder.h"

#include "platform/win32/ThreadCheck.h"
#include "spot/StrategyOrderFields.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotIcebergOrder);

using namespace StrategyFields;

bool SpotIcebergOrder::decode(const rapidjson::Value& o) {
    readIdText(o, "createdDate", createdDate);
    readDouble(o, "dealValue", dealValue);
    readDouble(o, "depthRange", depthRange);
    readIdText(o, "id", id);
    readIdText(o, "lastOrderId", lastOrderId);
    readDouble(o, "protePrice", protePrice);
    readDouble(o, "singleAvg", singleAvg);
    readInt(o, "status", status);
    readInt(o, "symbol", symbol);
    readDouble(o, "tradeValue", tradeValue);
    readInt(o, "type", type);
    readIdText(o, "userId", userId);
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
    cancelState = kCancelNone;
    // The fields read above stay filled even when this gives false, so the caller has to go by the
    // result and not by the contents.
    return createdTimeReadable(createdDate);
}

void SpotIcebergOrder::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    texts_.reset();
    cancelState = kCancelNone;
}

// The getters hand out references into this set, so one taken before updateTexts must not be used
// after it.
const SpotIcebergOrderTexts& SpotIcebergOrder::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    if (!texts_) {
        auto t = std::make_unique<SpotIcebergOrderTexts>();
        makeTexts(*t);
        texts_ = std::move(t);
    }
    return *texts_;
}

void SpotIcebergOrder::makeTexts(SpotIcebergOrderTexts& t) const {
    t.idText = wideAscii(id);
    t.dealValueText = cut(dealValue, 4);
    createdTimeText(createdDate, t.createdText);
    // The fraction becomes a percent figure first: 0.005 goes to cut as 0.5.
    t.depthRangeText = cut(depthRange * 100, 4);
    t.protePriceText = cut(protePrice, 4);
    t.singleAvgText = cut(singleAvg, 4);
    t.tradeValueText = cut(tradeValue, 4);
    // A status or side outside the tables shows no text.
    switch (status) {
        case -1: t.statusText = L"已撤销"; break;
        case 0: t.statusText = L"等待委托"; break;
        case 1: t.statusText = L"部分委托"; break;
        case 2: t.statusText = L"已委托"; break;
        case 3: t.statusText = L"暂停"; break;
        default: break;
    }
    if (type == 1 || type == 2) t.typeText = sideText(type == 1);
}

// The doubles are compared exactly, with no tolerance, so the smallest difference makes two orders
// unequal.
bool SpotIcebergOrder::equals(const SpotIcebergOrder& o) const {
    return dealValue == o.dealValue && createdDate == o.createdDate && depthRange == o.depthRange && id == o.id &&
           lastOrderId == o.lastOrderId && protePrice == o.protePrice && singleAvg == o.singleAvg &&
           status == o.status && symbol == o.symbol && tradeValue == o.tradeValue && type == o.type &&
           userId == o.userId;
}

}  // namespace NData
}  // namespace Velmor
