#pragma once
// The trail forms: a trigger price and a callback ratio (percent) with the money to spend
// (buy) or the coins to sell (sell). The highest price a buy can reach is the trigger price
// raised by the ratio; the buy form checks the coin minimum at that price.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorBase.h"

namespace Velmor {
namespace NData {

class SpotOrderTrailEditor : public SpotOrderEditorBase {
    VELMOR_CLASS_ID(SpotOrderTrailEditor, SpotOrderEditorBase)
public:
    bool isBalanceEnough() const override { return balance_ + EPSILON >= quantity_; }
    // Any kind but trail clears the three entries and notifies ORDER_TYPE; the kind stays.
    void setOrderType(int orderType) override;
    void reset() override;

    // A ratio entered outside 0.01 .. 99.99 % shows the range message.
    void setCallbackRatio(double percent);
    void setTriggerPrice(double price);

    double getCallbackRatio() const { return callbackRatio_; }
    double getTriggerPrice() const { return triggerPrice_; }

protected:
    SpotOrderTrailEditor(Side side, double balance, double referencePrice);

    void clearEntries();
    std::wstring validateRatioAndTrigger();
    // The minimum of the form's coin in coins (0.01 for "BTC", else 0.1) and the unit the
    // messages name ("btc", "ltc").
    double minimum() const { return coin == "BTC" ? 0.01 : 0.1; }
    const wchar_t* unit() const { return coin == "BTC" ? L"btc" : L"ltc"; }

    double quantity_ = 0;  // money (buy) or coins (sell)
    double callbackRatio_ = 0;
    double triggerPrice_ = 0;
};

class SpotOrderTrailEditorBuy : public SpotOrderTrailEditor {
    VELMOR_CLASS_ID(SpotOrderTrailEditorBuy, SpotOrderTrailEditor)
public:
    SpotOrderTrailEditorBuy(double balance, double referencePrice);

    // Also refuses money that buys less than the coin minimum at the highest price the
    // order can reach.
    std::wstring validate() override;
    // Money to spend; notifies TOTAL when it changed, then checks the balance.
    void setTotal(double money);
    double getTotal() const { return quantity_; }
};

class SpotOrderTrailEditorSell : public SpotOrderTrailEditor {
    VELMOR_CLASS_ID(SpotOrderTrailEditorSell, SpotOrderTrailEditor)
public:
    SpotOrderTrailEditorSell(double balance, double referencePrice);

    std::wstring validate() override;
    // Coins to sell; notifies TOTAL (the form's main quantity) when it changed, then checks
    // the balance and the coin minimum (an amount of 0 too).
    void setAmount(double amount) override;
    double getAmount() const { return quantity_; }
};

}  // namespace NData
}  // namespace Velmor
