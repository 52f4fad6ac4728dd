#include "spot/SpotTriggerOrder.h"

#include "core/StringUtil.h"
#include "spot/StrategyOrderFields.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotTriggerOrder);

using namespace StrategyFields;

bool SpotTriggerOrder::decode(const rapidjson::Value& o) {
    readIdText(o, "id", id);
    readIdText(o, "createdDate", createdDate);
    readInt(o, "tradeType", tradeType);
    readDouble(o, "tradeBtcAmount", tradeBtcAmount);
    readDouble(o, "tradeCnyPrice", tradeCnyPrice);
    readDouble(o, "tradeTriggerPrice", tradeTriggerPrice);
    readInt(o, "marketed", marketed);
    readInt(o, "status", status);
    return updateTexts();
}

bool SpotTriggerOrder::updateTexts() {
    cancelState = kCancelNone;
    textsDue_ = true;
    return createdTimeText(createdDate, createdText);
}

void SpotTriggerOrder::writeTexts() const {
    textsDue_ = false;
    idText = wideAscii(id);
    tradeTypeNumberText = std::to_wstring(tradeType);
    tradeBtcAmountText = rounded(tradeBtcAmount, 6);
    tradeCnyPriceText = rounded(tradeCnyPrice, 6);
    tradeTriggerPriceText = rounded(tradeTriggerPrice, 6);
    marketedNumberText = std::to_wstring(marketed);
    statusNumberText = std::to_wstring(status);
    typeText = sideText(tradeType == 1);
    priceKindText = marketed == 0 ? L"限价" : L"市价";
    switch (status) {
        case -1: statusText = L"已撤销"; break;
        case 0: statusText = L"等待委托"; break;
        case 1: statusText = L"已委托"; break;
        default: statusText.clear();
    }
}

bool SpotTriggerOrder::equals(const SpotTriggerOrder& o) const {
    return id == o.id && createdDate == o.createdDate && tradeType == o.tradeType &&
           tradeBtcAmount == o.tradeBtcAmount && tradeCnyPrice == o.tradeCnyPrice &&
           tradeTriggerPrice == o.tradeTriggerPrice && marketed == o.marketed && status == o.status &&
           cancelState == o.cancelState;
}

}  // namespace NData
}  // namespace Velmor
