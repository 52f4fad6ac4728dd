#include "spot/SpotIcebergOrder.h"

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
    return updateTexts();
}

bool SpotIcebergOrder::updateTexts() {
    cancelState = kCancelNone;
    idText = wideAscii(id);
    dealValueText = cut(dealValue, 4);
    depthRangeText = cut(depthRange * 100, 4);
    protePriceText = cut(protePrice, 4);
    singleAvgText = cut(singleAvg, 4);
    tradeValueText = cut(tradeValue, 4);
    // A status or side outside the tables keeps the text it had.
    switch (status) {
        case -1: statusText = L"已撤销"; break;
        case 0: statusText = L"等待委托"; break;
        case 1: statusText = L"部分委托"; break;
        case 2: statusText = L"已委托"; break;
        case 3: statusText = L"暂停"; break;
        default: break;
    }
    if (type == 1 || type == 2) typeText = sideText(type == 1);
    return createdTimeText(createdDate, createdText);
}

bool SpotIcebergOrder::equals(const SpotIcebergOrder& o) const {
    return dealValue == o.dealValue && createdDate == o.createdDate && depthRange == o.depthRange && id == o.id &&
           lastOrderId == o.lastOrderId && protePrice == o.protePrice && singleAvg == o.singleAvg &&
           status == o.status && symbol == o.symbol && tradeValue == o.tradeValue && type == o.type &&
           userId == o.userId;
}

}  // namespace NData
}  // namespace Velmor
