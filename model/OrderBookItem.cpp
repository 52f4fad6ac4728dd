#include "model/OrderBookItem.h"

#include "model/MarketNumberText.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OrderBookItem);
VELMOR_DEFINE_CLASS_ID(OrderBookSpotItem);
VELMOR_DEFINE_CLASS_ID(OrderBookFuturesItem);

void OrderBookItem::setPriceDecimals(int decimals) {
    priceTextsInto(price_, decimals, priceIntegerText_, priceFractionText_);
}

void OrderBookItem::reset() {
    price_ = amount_ = cumulativeAmount_ = 0;
    priceIntegerText_ = kZeroInteger;
    priceFractionText_ = kZeroPriceFraction;
    amountIntegerText_ = kZeroInteger;
    amountFractionText_ = kZeroFraction;
    amountPaddingText_ = kZeroPadding;
    cumulativeIntegerText_ = kZeroInteger;
    cumulativeFractionText_ = kZeroFraction;
    cumulativePaddingText_ = kZeroPadding;
}

void OrderBookSpotItem::formatAmount() {
    amountTextsInto(amount_, amountIntegerText_, amountFractionText_, amountPaddingText_);
}

void OrderBookSpotItem::formatCumulative() {
    amountTextsInto(cumulativeAmount_, cumulativeIntegerText_, cumulativeFractionText_, cumulativePaddingText_);
}

void OrderBookFuturesItem::reset() {
    OrderBookItem::reset();
    coinAmount_ = cumulativeCoinAmount_ = 0;
    for (int unit = 0; unit < 2; ++unit) {
        amountInt_[unit] = kZeroInteger;
        amountFrac_[unit] = kZeroFraction;
        amountPad_[unit] = kZeroPadding;
        cumInt_[unit] = kZeroInteger;
        cumFrac_[unit] = kZeroFraction;
        cumPad_[unit] = kZeroPadding;
    }
}

// Contracts are whole: only their integer text changes; the fraction and padding texts of
// unit 0 keep their values.
void OrderBookFuturesItem::formatAmount() {
    integerPartTextInto(amount_, amountIntegerText_);
    amountInt_[0] = amountIntegerText_;
}

void OrderBookFuturesItem::formatCumulative() {
    integerPartTextInto(cumulativeAmount_, cumulativeIntegerText_);
    cumInt_[0] = cumulativeIntegerText_;
}

void OrderBookFuturesItem::formatCoinAmount() {
    amountTextsInto(coinAmount_, amountInt_[1], amountFrac_[1], amountPad_[1]);
}

void OrderBookFuturesItem::formatCumulativeCoinAmount() {
    amountTextsInto(cumulativeCoinAmount_, cumInt_[1], cumFrac_[1], cumPad_[1]);
}

}  // namespace NData
}  // namespace Velmor
