/*
 * Writes the display texts of a depth row lazily. The format calls and setPriceDecimals only mark
 * a number's texts as pending; the first read then writes them from the value held at that moment,
 * unless the strings already hold that value's texts. Resetting a row marks its texts as zero
 * without touching the strings, so readers get shared zero texts until the number is formatted
 * again.
 */
#include "model/OrderBookItem.h"

#include <cstring>

#include "model/MarketNumberText.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OrderBookItem);
VELMOR_DEFINE_CLASS_ID(OrderBookSpotItem);
VELMOR_DEFINE_CLASS_ID(OrderBookFuturesItem);

// The texts of a new row, shared by every row that shows zero.
const std::wstring& OrderBookItem::zeroInteger() {
    static const std::wstring text = L"0";
    return text;
}

const std::wstring& OrderBookItem::zeroFraction() {
    static const std::wstring text = L".";
    return text;
}

const std::wstring& OrderBookItem::zeroPadding() {
    static const std::wstring text = L"0000";
    return text;
}

// Compares bits, not values: 0.0 and -0.0 count as different, and a NaN matches the same NaN,
// which == would never allow.
bool OrderBookItem::Texts::holds(double value, int decimals) const {
    return written && decimals == madeDecimals && std::memcmp(&value, &madeOf, sizeof value) == 0;
}

void OrderBookItem::Texts::wrote(double value, int decimals) {
    written = true;
    madeOf = value;
    madeDecimals = decimals;
}

const std::wstring& OrderBookItem::makeNumberText(Texts& texts, double value, TextForm form, int part) {
    if (texts.state == Texts::Pending) {
        // The form of a row's texts never changes: a spot row's are amounts, a futures row's
        // per unit.
        if (!texts.holds(value, 0)) {
            if (form == TextForm::Amount)
                amountTextsInto(value, texts.integer, texts.fraction, texts.padding);
            else
                integerPartTextInto(value, texts.integer);
            texts.wrote(value, 0);
        }
        texts.state = Texts::Made;
    }
    if (texts.state == Texts::Made) {
        if (part == 0) return texts.integer;
        if (form == TextForm::Amount) return part == 1 ? texts.fraction : texts.padding;
    }
    // Reached by a number not formatted since the last reset, and by the fraction and padding of a
    // whole number: 12 contracts read "12", "." and "0000".
    return part == 0 ? zeroInteger() : part == 1 ? zeroFraction() : zeroPadding();
}

const OrderBookItem::Texts& OrderBookItem::priceTexts() const {
    if (priceTexts_.state == Texts::Pending) {
        if (!priceTexts_.holds(price_, priceDecimals_)) {
            priceTextsInto(price_, priceDecimals_, priceTexts_.integer, priceTexts_.fraction);
            priceTexts_.wrote(price_, priceDecimals_);
        }
        priceTexts_.state = Texts::Made;
    }
    return priceTexts_;
}

const std::wstring& OrderBookItem::getPriceIntegerText() const {
    const Texts& t = priceTexts();
    return t.state == Texts::Made ? t.integer : zeroInteger();
}

const std::wstring& OrderBookItem::getPriceFractionText() const {
    static const std::wstring zeroPriceFraction = L".00";
    const Texts& t = priceTexts();
    return t.state == Texts::Made ? t.fraction : zeroPriceFraction;
}

// Also the price's format call: setPrice alone does not mark the texts, so a price changed after
// its texts were read shows only once this is called again.
void OrderBookItem::setPriceDecimals(int decimals) {
    priceDecimals_ = decimals;
    priceTexts_.state = Texts::Pending;
}

void OrderBookItem::reset() {
    price_ = amount_ = cumulativeAmount_ = 0;
    priceDecimals_ = 2;
    // The strings and the value they were made of stay, so a row given the same price and decimals
    // again passes holds() and skips the rewrite.
    priceTexts_.state = Texts::Zero;
}

void OrderBookSpotItem::reset() {
    OrderBookItem::reset();
    amountTexts_.state = cumulativeTexts_.state = Texts::Zero;
}

void OrderBookSpotItem::formatAmount() { amountTexts_.state = Texts::Pending; }

void OrderBookSpotItem::formatCumulative() { cumulativeTexts_.state = Texts::Pending; }

void OrderBookFuturesItem::reset() {
    OrderBookItem::reset();
    coinAmount_ = cumulativeCoinAmount_ = 0;
    for (int unit = 0; unit < 2; ++unit) amountTexts_[unit].state = cumulativeTexts_[unit].state = Texts::Zero;
}

// Contracts are whole: only their integer text follows the number; the fraction and padding
// texts of unit 0 stay those of zero.
void OrderBookFuturesItem::formatAmount() { amountTexts_[0].state = Texts::Pending; }

void OrderBookFuturesItem::formatCumulative() { cumulativeTexts_[0].state = Texts::Pending; }

// OrderBookSide::makeRow skips this call when the contract amount is at or below the merge
// tolerance, so that row's coin texts read as zero.
void OrderBookFuturesItem::formatCoinAmount() { amountTexts_[1].state = Texts::Pending; }

void OrderBookFuturesItem::formatCumulativeCoinAmount() { cumulativeTexts_[1].state = Texts::Pending; }

}  // namespace NData
}  // namespace Velmor
