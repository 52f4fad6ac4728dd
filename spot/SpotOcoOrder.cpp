/*
 * Reads a take-profit and stop-loss pair from a JSON reply element and makes its display texts on
 * demand. decode leaves texts_ alone; a getter on the UI thread finds it empty, has makeTexts fill
 * a complete set and reads from that set until updateTexts drops it.
 */
#include "spot/SpotOcoOrder.h"

#include "platform/win32/ThreadCheck.h"
#include "spot/StrategyOrderFields.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOcoOrder);

using namespace StrategyFields;

bool SpotOcoOrder::decode(const rapidjson::Value& o) {
    readIdText(o, "id", id);
    readInt(o, "type", type);
    readInt(o, "symbol", symbol);
    readInt(o, "status", status);
    readIdText(o, "createdDate", createdDate);
    readDouble(o, "openAmount", openAmount);
    readDouble(o, "spTriggerPrice", spTriggerPrice);
    readDouble(o, "spPrice", spPrice);
    readDouble(o, "slTriggerPrice", slTriggerPrice);
    readDouble(o, "slPrice", slPrice);
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
    cancelState = kCancelNone;
    return createdTimeReadable(createdDate);
}

void SpotOcoOrder::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    texts_.reset();
    cancelState = kCancelNone;
}

const SpotOcoOrderTexts& SpotOcoOrder::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    // The set is built aside and moved in when complete, so an exception in makeTexts leaves
    // texts_ empty and the next read tries again.
    if (!texts_) {
        auto t = std::make_unique<SpotOcoOrderTexts>();
        makeTexts(*t);
        texts_ = std::move(t);
    }
    return *texts_;
}

void SpotOcoOrder::makeTexts(SpotOcoOrderTexts& t) const {
    t.idText = wideAscii(id);
    // Any type but 1 is passed as false, including the default 0 of an element that has no type.
    t.typeText = sideText(type == 1);
    switch (status) {
        case -1: t.statusText = L"已撤销"; break;
        case 0: t.statusText = L"下单"; break;
        case 1: t.statusText = L"等待委托"; break;
        // Statuses 2 and 3 share one text; a status outside -1 to 3 leaves it empty.
        case 2:
        case 3: t.statusText = L"已委托"; break;
        default: break;
    }
    createdTimeText(createdDate, t.createdText);
    t.amountText = cut(openAmount, 3);
    t.takeProfitTriggerText = cut(spTriggerPrice, 2);
    t.takeProfitPriceText = cut(spPrice, 2);
    t.stopLossTriggerText = cut(slTriggerPrice, 2);
    t.stopLossPriceText = cut(slPrice, 2);
}

// A field added to decode has to be added here too, or a change in it alone leaves two orders
// equal.
bool SpotOcoOrder::equals(const SpotOcoOrder& o) const {
    return id == o.id && type == o.type && symbol == o.symbol && status == o.status &&
           createdDate == o.createdDate && openAmount == o.openAmount && spTriggerPrice == o.spTriggerPrice &&
           spPrice == o.spPrice && slTriggerPrice == o.slTriggerPrice && slPrice == o.slPrice;
}

}  // namespace NData
}  // namespace Velmor
