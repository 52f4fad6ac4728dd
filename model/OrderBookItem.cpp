#include "model/OrderBookItem.h"

#include "model/MarketNumberText.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OrderBookItem);
VELMOR_DEFINE_CLASS_ID(OrderBookSpotItem);
VELMOR_DEFINE_CLASS_ID(OrderBookFuturesItem);

void OrderBookItem::setPriceDecimals(int decimals) {
    NumberTexts t = priceTexts(price_, decimals);
    priceIntegerText_ = std::move(t.integer);
    priceFractionText_ = std::move(t.fraction);
}

void OrderBookSpotItem::formatAmount() {
    NumberTexts t = amountTexts(amount_);
    amountIntegerText_ = std::move(t.integer);
    amountFractionText_ = std::move(t.fraction);
    amountPaddingText_ = std::move(t.padding);
}

void OrderBookSpotItem::formatCumulative() {
    NumberTexts t = amountTexts(cumulativeAmount_);
    cumulativeIntegerText_ = std::move(t.integer);
    cumulativeFractionText_ = std::move(t.fraction);
    cumulativePaddingText_ = std::move(t.padding);
}

// Contracts are whole: only their integer text changes; the fraction and padding texts of
// unit 0 keep their values.
void OrderBookFuturesItem::formatAmount() {
    amountIntegerText_ = integerPartText(amount_);
    amountInt_[0] = amountIntegerText_;
}

void OrderBookFuturesItem::formatCumulative() {
    cumulativeIntegerText_ = integerPartText(cumulativeAmount_);
    cumInt_[0] = cumulativeIntegerText_;
}

void OrderBookFuturesItem::formatCoinAmount() {
    NumberTexts t = amountTexts(coinAmount_);
    amountInt_[1] = std::move(t.integer);
    amountFrac_[1] = std::move(t.fraction);
    amountPad_[1] = std::move(t.padding);
}

void OrderBookFuturesItem::formatCumulativeCoinAmount() {
    NumberTexts t = amountTexts(cumulativeCoinAmount_);
    cumInt_[1] = std::move(t.integer);
    cumFrac_[1] = std::move(t.fraction);
    cumPad_[1] = std::move(t.padding);
}

}  // namespace NData
}  // namespace Velmor
