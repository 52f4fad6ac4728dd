#pragma once
// The iceberg forms: a whole quantity (money to spend, or coins to sell) placed as smaller
// orders of an average size, within a depth range (percent) and a price limit (the highest
// buy price, or the lowest sell price). Nothing is derived from one entry to another: each
// entry is stored and checked on its own; no entry setter sends a value-change code.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorBase.h"

namespace Velmor {
namespace NData {

class SpotOrderEditorIceberg : public SpotOrderEditorBase {
    VELMOR_CLASS_ID(SpotOrderEditorIceberg, SpotOrderEditorBase)
public:
    static constexpr double DEPTH_NOT_ENTERED = -1;

    bool isBalanceEnough() const override { return true; }
    // A kind other than the stored one clears the entries (depth range back to -1) and the
    // error field, then notifies ORDER_TYPE.
    void setOrderType(int orderType) override;
    // Clears the entries and the error field, kind iceberg, notifies RESET.
    void reset() override;

    void setSingleAverage(double value);
    // Above 0.5 % shows the range message; a negative depth is refused only by validate.
    void setDepthRange(double percent);
    void setPriceLimit(double price);

    double getSingleAverage() const { return singleAverage_; }
    double getDepthRange() const { return depthRange_; }
    double getPriceLimit() const { return priceLimit_; }

protected:
    SpotOrderEditorIceberg(Side side, int orderType);

    // The balance moved: the entries stay, the kind becomes iceberg.
    void onBalanceMoved() override { orderType_ = SPOT_ORDER_ICEBERG; }
    void clearEntries();
    // Steps shared by both sides after the quantity: average and depth range.
    std::wstring validateAverageAndDepth();

    double quantity_ = 0;  // money (buy) or coins (sell)
    double singleAverage_ = 0;
    double depthRange_ = DEPTH_NOT_ENTERED;
    double priceLimit_ = 0;
};

class SpotOrderEditorBuyIceberg : public SpotOrderEditorIceberg {
    VELMOR_CLASS_ID(SpotOrderEditorBuyIceberg, SpotOrderEditorIceberg)
public:
    SpotOrderEditorBuyIceberg();

    std::wstring validate() override;
    // Money to spend: below 100 or above the balance shows a complaint.
    void setTotal(double money);
    double getTotal() const { return quantity_; }
};

class SpotOrderEditorSellIceberg : public SpotOrderEditorIceberg {
    VELMOR_CLASS_ID(SpotOrderEditorSellIceberg, SpotOrderEditorIceberg)
public:
    // The kind is -1 until a balance arrives or the form is reset.
    SpotOrderEditorSellIceberg();

    std::wstring validate() override;
    // Coins to sell: above the balance, or below the coin's minimum (0.01 BTC, 0.1 for
    // other coins), shows a complaint.
    void setAmount(double amount) override;
    double getAmount() const { return quantity_; }

private:
    double minimum() const { return coin == "BTC" ? 0.01 : 0.1; }
};

}  // namespace NData
}  // namespace Velmor
