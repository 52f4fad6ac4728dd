#include "spot/SpotTWAPOrder.h"

#include "spot/StrategyOrderFields.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotTWAPOrder);

using namespace StrategyFields;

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
    return updateTexts();
}

bool SpotTWAPOrder::updateTexts() {
    cancelState = kCancelNone;
    textsDue_ = true;
    return createdTimeText(createdDate, createdText);
}

void SpotTWAPOrder::writeTexts() const {
    textsDue_ = false;
    idText = wideAscii(id);
    typeNumberText = std::to_wstring(type);
    tradeValueText = rounded(tradeValue, 6);
    priceRangeNumberText = rounded(priceRange * 100, 6);
    orderRatioNumberText = rounded(orderRatio * 100, 6);
    singleMaxText = rounded(singleMax, 6);
    protePriceText = rounded(protePrice, 6);
    orderIntervalNumberText = rounded(orderInterval, 6);
    dealValueText = rounded(dealValue, 6);
    statusNumberText = std::to_wstring(status);
    priceRangeText = priceRangeNumberText + L"%";
    orderRatioText = orderRatioNumberText + L"%";
    typeText = sideText(type == 1);
    orderIntervalText = orderIntervalNumberText + L"s";
    switch (status) {
        case -1: statusText = L"已撤销"; break;
        case 0: statusText = L"等待委托"; break;
        case 1: statusText = L"部分委托"; break;
        case 2: statusText = L"等待"; break;
        case 3: statusText = L"已委托"; break;
        case 4: statusText = L"委托暂停"; break;
        default: statusText.clear();
    }
}

bool SpotTWAPOrder::equals(const SpotTWAPOrder& o) const {
    return id == o.id && createdDate == o.createdDate && type == o.type && tradeValue == o.tradeValue &&
           priceRange == o.priceRange && orderRatio == o.orderRatio && singleMax == o.singleMax &&
           protePrice == o.protePrice && orderInterval == o.orderInterval && dealValue == o.dealValue &&
           cancelState == o.cancelState && status == o.status;
}

}  // namespace NData
}  // namespace Velmor
