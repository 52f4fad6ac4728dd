/*
 * Decodes a trigger order and formats it for display, with the two kept apart by thread. The
 * fields are written on a pool thread, and the texts are derived from them on the UI thread at the
 * first read, then reused. updateTexts() discards them, so the next read formats the current
 * fields.
 */
#include "spot/SpotTriggerOrder.h"

#include "core/StringUtil.h"
#include "platform/win32/ThreadCheck.h"
#include "spot/StrategyOrderFields.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotTriggerOrder);

using namespace StrategyFields;

// The result depends on "createdDate" alone; a missing id or price keeps its default and does not
// make the order fail.
bool SpotTriggerOrder::decode(const rapidjson::Value& o) {
    readIdText(o, "id", id);
    readIdText(o, "createdDate", createdDate);
    readInt(o, "tradeType", tradeType);
    readDouble(o, "tradeBtcAmount", tradeBtcAmount);
    readDouble(o, "tradeCnyPrice", tradeCnyPrice);
    readDouble(o, "tradeTriggerPrice", tradeTriggerPrice);
    readInt(o, "marketed", marketed);
    readInt(o, "status", status);
    // The texts are not made here (a pool thread): the first read on the UI thread makes them.
    cancelState = kCancelNone;
    return createdTimeReadable(createdDate);
}

void SpotTriggerOrder::updateTexts() {
    VELMOR_DCHECK_UI_THREAD();
    texts_.reset();
    cancelState = kCancelNone;
}

const SpotTriggerOrderTexts& SpotTriggerOrder::texts() const {
    VELMOR_DCHECK_UI_THREAD();
    // Building into a local pointer first means texts_ is set only when every text is ready; if an
    // allocation throws, the next read starts again.
    if (!texts_) {
        auto t = std::make_unique<SpotTriggerOrderTexts>();
        makeTexts(*t);
        texts_ = std::move(t);
    }
    return *texts_;
}

void SpotTriggerOrder::makeTexts(SpotTriggerOrderTexts& t) const {
    t.idText = wideAscii(id);
    createdTimeText(createdDate, t.createdText);
    t.tradeTypeNumberText = std::to_wstring(tradeType);
    t.tradeBtcAmountText = rounded(tradeBtcAmount, 6);
    t.tradeCnyPriceText = rounded(tradeCnyPrice, 6);
    t.tradeTriggerPriceText = rounded(tradeTriggerPrice, 6);
    t.marketedNumberText = std::to_wstring(marketed);
    t.statusNumberText = std::to_wstring(status);
    t.typeText = sideText(tradeType == 1);
    // Any non-zero value counts as a market order. The order price is formatted in both cases, so
    // a reader of tradeCnyPriceText has to look at the kind as well.
    t.priceKindText = marketed == 0 ? L"限价" : L"市价";
    switch (status) {
        case -1: t.statusText = L"已撤销"; break;
        case 0: t.statusText = L"等待委托"; break;
        case 1: t.statusText = L"已委托"; break;
        default: break;
    }
}

// cancelState counts as content: an order whose cancel state has been set differs from a freshly
// decoded one with the same fields.
bool SpotTriggerOrder::equals(const SpotTriggerOrder& o) const {
    return id == o.id && createdDate == o.createdDate && tradeType == o.tradeType &&
           tradeBtcAmount == o.tradeBtcAmount && tradeCnyPrice == o.tradeCnyPrice &&
           tradeTriggerPrice == o.tradeTriggerPrice && marketed == o.marketed && status == o.status &&
           cancelState == o.cancelState;
}

}  // namespace NData
}  // namespace Velmor
