#include "spot/SpotOcoOrder.h"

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
    return updateTexts();
}

bool SpotOcoOrder::updateTexts() {
    cancelState = kCancelNone;
    idText = wideAscii(id);
    typeText = sideText(type == 1);
    switch (status) {
        case -1: statusText = L"已撤销"; break;
        case 0: statusText = L"下单"; break;
        case 1: statusText = L"等待委托"; break;
        case 2:
        case 3: statusText = L"已委托"; break;
        default: statusText.clear();
    }
    amountText = cut(openAmount, 3);
    spTriggerPriceText = cut(spTriggerPrice, 2);
    spPriceText = cut(spPrice, 2);
    slTriggerPriceText = cut(slTriggerPrice, 2);
    slPriceText = cut(slPrice, 2);
    return createdTimeText(createdDate, createdText);
}

bool SpotOcoOrder::equals(const SpotOcoOrder& o) const {
    return id == o.id && type == o.type && symbol == o.symbol && status == o.status &&
           createdDate == o.createdDate && openAmount == o.openAmount && spTriggerPrice == o.spTriggerPrice &&
           spPrice == o.spPrice && slTriggerPrice == o.slTriggerPrice && slPrice == o.slPrice;
}

}  // namespace NData
}  // namespace Velmor
