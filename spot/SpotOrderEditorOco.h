#pragma once
// The OCO (one cancels the other) forms: a take-profit pair and a stop-loss pair (trigger
// price and order price each) for one buy of a sum of money or one sell of an amount of
// coins. The reference price stands for the market price in the checks of the trigger
// prices. Nothing is derived; no entry setter sends a value-change code.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorBase.h"

namespace Velmor {
namespace NData {

class SpotOrderEditorOco : public SpotOrderEditorBase {
    VELMOR_CLASS_ID(SpotOrderEditorOco, SpotOrderEditorBase)
public:
    static constexpr double MAX_PRICE = 100000;

    bool isBalanceEnough() const override { return true; }
    // A kind other than the stored one clears the five entries and the error field, then
    // notifies ORDER_TYPE.
    void setOrderType(int orderType) override;
    void reset() override;

    // Each shows "<name>不能大于100000" above 100000.
    void setTakeProfitTriggerPrice(double price);
    void setTakeProfitPrice(double price);
    void setStopLossTriggerPrice(double price);
    void setStopLossPrice(double price);

    double getTakeProfitTriggerPrice() const { return takeProfitTriggerPrice_; }
    double getTakeProfitPrice() const { return takeProfitPrice_; }
    double getStopLossTriggerPrice() const { return stopLossTriggerPrice_; }
    double getStopLossPrice() const { return stopLossPrice_; }

protected:
    SpotOrderEditorOco(Side side, int orderType);

    // The balance moved: the entries stay, the kind becomes OCO.
    void onBalanceMoved() override { orderType_ = SPOT_ORDER_OCO; }
    void clearEntries();
    void setPrice(double& field, double price, const wchar_t* tooHigh);
    // "<prefix>100000"
    static std::wstring tooHighText(const wchar_t* prefix);

    double quantity_ = 0;  // money (buy) or coins (sell)
    double takeProfitTriggerPrice_ = 0;
    double takeProfitPrice_ = 0;
    double stopLossTriggerPrice_ = 0;
    double stopLossPrice_ = 0;
};

class SpotOrderEditorBuyOco : public SpotOrderEditorOco {
    VELMOR_CLASS_ID(SpotOrderEditorBuyOco, SpotOrderEditorOco)
public:
    SpotOrderEditorBuyOco();

    // A buy takes profit below the market and stops the loss above it.
    std::wstring validate() override;
    // Money: 100 .. 1000000 and covered by the balance.
    void setTotal(double money);
    double getTotal() const { return quantity_; }
};

class SpotOrderEditorSellOco : public SpotOrderEditorOco {
    VELMOR_CLASS_ID(SpotOrderEditorSellOco, SpotOrderEditorOco)
public:
    // The kind is -1 until a balance arrives or the form is reset.
    SpotOrderEditorSellOco();

    // A sell takes profit above the market and stops the loss below it.
    std::wstring validate() override;
    // Coins: covered by the balance, 0.01 .. 1000 for BTC, 0.1 .. 100000 for other coins.
    void setAmount(double amount) override;
    double getAmount() const { return quantity_; }

private:
    double minimum() const { return coin == "BTC" ? 0.01 : 0.1; }
    double maximum() const { return coin == "BTC" ? 1000 : 100000; }
    // The amount's message against balance and coin limits, or "".
    std::wstring amountMessage() const;
};

}  // namespace NData
}  // namespace Velmor
