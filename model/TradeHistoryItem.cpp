/*
 * Turns the texts of one received trade into the texts shown for it. The setters keep the raw text
 * and the format methods parse it again, so price and amount have to be set first. Futures rows
 * store received values at index 0 of their arrays and converted ones at index 1.
 */
#include "model/TradeHistoryItem.h"

#include <cstdlib>

#include "core/NumberText.h"
#include "core/StringUtil.h"
#include "model/DisplaySettings.h"
#include "model/MarketNumberText.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(TradeHistoryItem);
VELMOR_DEFINE_CLASS_ID(TradeHistorySpotItem);
VELMOR_DEFINE_CLASS_ID(TradeHistoryFuturesItem);

void TradeHistoryItem::setPrice(const std::string& text) {
    priceText_ = text;
    std::wstring shown = Util::ansiToWide(text);
    // Pads to two decimals and never cuts: "5" becomes "5.00", "5.1" becomes "5.10", "5.123"
    // stays.
    size_t point = shown.rfind(L'.');
    if (point == std::wstring::npos) {
        shown += L'.';
        point = shown.size() - 1;
    }
    while (shown.size() - point - 1 < 2) shown += L'0';
    priceDisplayText_ = std::move(shown);
}

void TradeHistorySpotItem::formatAmount() {
    NumberTexts t = amountTexts(Util::leadingDoubleOr0(amountText_));
    amountIntegerText_ = std::move(t.integer);
    amountFractionText_ = std::move(t.fraction);
    amountPaddingText_ = std::move(t.padding);
}

void TradeHistoryFuturesItem::setPrice(const std::string& text) {
    TradeHistoryItem::setPrice(text);
    priceDisplay_[0] = priceDisplayText_;
}

void TradeHistoryFuturesItem::formatAmount() {
    // Only the integer part is written; index 0 of the fraction and padding arrays keeps its
    // initial value.
    amountIntegerText_ = integerPartText(Util::leadingDoubleOr0(amountText_));
    amountInt_[0] = amountIntegerText_;
}

void TradeHistoryFuturesItem::formatCoinAmount(bool isBtc) {
    const double price = Util::leadingDoubleOr0(priceText_);
    const double contracts = Util::leadingDoubleOr0(amountText_);
    const double face = isBtc ? 100.0 : 10.0;
    // 50 BTC contracts at 10000 give 50 * 100 / 10000 = 0.5 coin; the test also avoids dividing by
    // zero.
    coinAmount_ = price > 0 ? contracts * face / price : 0.0;
    NumberTexts t = truncatedAmountTexts(coinAmount_, isBtc ? 4 : 2);
    amountInt_[1] = std::move(t.integer);
    amountFrac_[1] = std::move(t.fraction);
    amountPad_[1] = std::move(t.padding);
}

void TradeHistoryFuturesItem::formatConvertedPrice(bool isBtc) {
    const double price = Util::leadingDoubleOr0(priceText_);
    priceDisplay_[1] = Util::doubleToWString(DisplaySettings::usdCnyRate() * price, isBtc ? 1 : 2, false);
}

}  // namespace NData
}  // namespace Velmor
