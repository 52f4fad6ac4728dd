#pragma once
// The buy form of limit and market orders. The total (money) is the anchor: a new price
// keeps the total and derives the amount; the slider sets the total as a share of the
// balance (money that can be spent).
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorPlain.h"

namespace Velmor {
namespace NData {

class SpotOrderEditorBuy : public SpotOrderEditorPlain {
    VELMOR_CLASS_ID(SpotOrderEditorBuy, SpotOrderEditorPlain)
public:
    SpotOrderEditorBuy(double balance, double referencePrice);

    // Market: a total; any other kind: price, amount, and a balance covering the total.
    std::wstring validate() override;
    bool isBalanceEnough() const override;
    // Rounded down to 4 decimals; with a price, derives the total. No balance check.
    void setAmount(double amount) override;
    // An order-book click: the amount is capped by what the balance buys at that price,
    // the total kept to 3 decimals.
    void setPriceAndAmount(double price, double amount) override;

    void setTotal(double total);
    void setPrice(double price);
    // 0..100 from the slider: total = that share of the balance.
    void setPercent(int percent);
};

}  // namespace NData
}  // namespace Velmor
