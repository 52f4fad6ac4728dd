#pragma once
// The trigger forms: when the market reaches the trigger price, either a limit order
// (price with amount or total, derived from each other as in the plain forms, without a
// slider) or a market order (money to spend when buying, coins to sell when selling) is
// placed. The trigger mode picks the part of the form that counts; switching keeps the
// values of both parts.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorBase.h"

namespace Velmor {
namespace NData {

class SpotOrderEditorTrigger : public SpotOrderEditorBase {
    VELMOR_CLASS_ID(SpotOrderEditorTrigger, SpotOrderEditorBase)
public:
    enum TriggerMode : int { LIMIT_MODE = 0, MARKET_MODE = 1 };

    // Any kind but trigger clears all five entries, puts the mode back to market and
    // notifies ORDER_TYPE.
    void setOrderType(int orderType) override;
    // Clears the part of the current mode and the trigger price; notifies RESET.
    void reset() override;
    // Stores the mode and clears the complaint; nothing is cleared, nothing notified.
    void setTriggerMode(int mode);
    // The limit price: with an amount or a total, derives the other (the buy side keeps the
    // total, the sell side the amount) and notifies PRICE.
    void setPrice(double price);
    // The limit total: with a price, derives the amount and notifies TOTAL; the buy side
    // checks the balance; then the coin minimum of total / price.
    void setTotal(double total);

    double getTriggerPrice() const { return triggerPrice_; }
    double getPrice() const { return price_; }
    double getAmount() const { return amount_; }
    double getTotal() const { return total_; }
    double getMarketValue() const { return marketValue_; }
    int getTriggerMode() const { return triggerMode_; }

protected:
    SpotOrderEditorTrigger(Side side, double balance, double referencePrice);

    // The balance moved: the limit part starts over when it is the one in use.
    void onBalanceMoved() override;
    void clearLimitPart() { price_ = amount_ = total_ = 0; }
    // The coin minimum of a quantity in coins ("最小交易数量为：…"), or "" when it passes.
    std::wstring minimumMessage(double coins) const;
    // Shows the minimum message when there is one.
    void checkMinimum(double coins) { complain(minimumMessage(coins)); }
    // Derivations of the limit part; false when a derived value was out of range.
    bool deriveTotalFromAmount();
    // The limit part's checks after the balance (price, amount, minimum).
    std::wstring validateLimitEntries();

    double triggerPrice_ = 0;
    double price_ = 0;
    double amount_ = 0;
    double total_ = 0;
    double marketValue_ = 0;  // money (buy) or coins (sell) of the market mode
    int triggerMode_ = MARKET_MODE;
};

class SpotOrderEditorBuyTrigger : public SpotOrderEditorTrigger {
    VELMOR_CLASS_ID(SpotOrderEditorBuyTrigger, SpotOrderEditorTrigger)
public:
    SpotOrderEditorBuyTrigger(double balance, double referencePrice);

    std::wstring validate() override;
    bool isBalanceEnough() const override;
    // The limit amount, rounded down to 4 decimals; the minimum applies even without a
    // price.
    void setAmount(double amount) override;

    void setTriggerPrice(double price);
    // Money to spend in market mode; notifies TOTAL when it changed.
    void setMarketTotal(double money);
};

class SpotOrderEditorSellTrigger : public SpotOrderEditorTrigger {
    VELMOR_CLASS_ID(SpotOrderEditorSellTrigger, SpotOrderEditorTrigger)
public:
    SpotOrderEditorSellTrigger(double balance, double referencePrice);

    std::wstring validate() override;
    bool isBalanceEnough() const override;
    // The limit amount as given; the minimum message replaces a balance message.
    void setAmount(double amount) override;

    void setTriggerPrice(double price);
    // Coins to sell in market mode; notifies AMOUNT when it changed.
    void setMarketAmount(double amount);
};

}  // namespace NData
}  // namespace Velmor
