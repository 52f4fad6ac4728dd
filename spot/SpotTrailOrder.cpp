#include "spot/SpotTrailOrder.h"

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
    return updateTexts();
}

bool SpotTrailOrder::updateTexts() {
    idText = wideAscii(id);
    const bool readable = createdTimeText(createdDate, createdText);
    tradeValueText = rounded(tradeValue, 4);
    rangeText = rounded(range * 100, 4) + L"%";
    protePriceText = rounded(protePrice, 4);
    cancelState = kCancelNone;
    typeText = sideText(type == 1);
    switch (status) {
        case -1: statusText = L"已撤销"; break;
        case 0: statusText = L"等待委托"; break;
        case 1: statusText = L"已委托"; break;
        default: statusText.clear();
    }
    return readable;
}

bool SpotTrailOrder::equals(const SpotTrailOrder& o) const {
    return cancelState == o.cancelState && createdDate == o.createdDate && id == o.id && protePrice == o.protePrice &&
           range == o.range && status == o.status && tradeValue == o.tradeValue && type == o.type;
}

}  // namespace NData
}  // namespace Velmor
