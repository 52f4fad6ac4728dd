#pragma once
// The sell form of limit and market orders. The amount (coins) is the anchor: a new price
// keeps the amount and derives the total; the slider sets the amount as a share of the
// balance (coins that can be sold).
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorPlain.h"

namespace Velmor {
namespace NData {

class SpotOrderEditorSell : public SpotOrderEditorPlain {
    VELMOR_CLASS_ID(SpotOrderEditorSell, SpotOrderEditorPlain)
public:
    SpotOrderEditorSell(double balance, double referencePrice);

    // Market: an amount; any other kind: price, amount, and a balance covering the amount.
    std::wstring validate() override;
    bool isBalanceEnough() const override;
    // Stored as given; with a price (limit), derives the total; checks the balance.
    void setAmount(double amount) override;
    // An order-book click: the amount is capped by the balance and rounded down to 4
    // decimals; a limit form keeps its total to 3 decimals.
    void setPriceAndAmount(double price, double amount) override;

    void setTotal(double total);
    void setPrice(double price);
    // 0..100 from the slider: amount = that share of the balance.
    void setPercent(int percent);
};

}  // namespace NData
}  // namespace Velmor
