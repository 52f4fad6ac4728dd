#pragma once
// The TWAP forms: money to spend (buy) or coins to sell (sell) placed as a series of
// orders at a fixed interval (seconds), with a sweep range and a sweep ratio (percent), the
// cap of a single order and a price limit (the highest buy price, or the lowest sell
// price). Nothing is derived; no entry setter sends a value-change code.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorBase.h"

namespace Velmor {
namespace NData {

class SpotOrderEditorTWAP : public SpotOrderEditorBase {
    VELMOR_CLASS_ID(SpotOrderEditorTWAP, SpotOrderEditorBase)
public:
    bool isBalanceEnough() const override { return balance_ + EPSILON >= quantity_; }
    // Any other kind clears the six entries and the error field, without notifying.
    void setOrderType(int orderType) override;
    void reset() override;

    // Above 5 % shows the range message.
    void setSweepRange(double percent);
    // Entered outside 0.1 .. 100 % shows the range message.
    void setSweepRatio(double percent);
    void setPriceLimit(double price);
    // Entered outside 1 .. 600 seconds shows the range message.
    void setOrderInterval(double seconds);

    double getSweepRange() const { return sweepRange_; }
    double getSweepRatio() const { return sweepRatio_; }
    double getSingleOrderCap() const { return singleOrderCap_; }
    double getPriceLimit() const { return priceLimit_; }
    double getOrderInterval() const { return orderInterval_; }

protected:
    SpotOrderEditorTWAP(Side side, double balance, double referencePrice);

    // The balance moved: the entries stay, the kind becomes TWAP.
    void onBalanceMoved() override { orderType_ = SPOT_ORDER_TWAP; }
    void clearEntries();
    // Sweep range and sweep ratio checks (fields 2 and 3).
    std::wstring validateSweep();
    // Interval checks (field 6).
    std::wstring validateInterval();
    static bool intervalInRange(double seconds) { return seconds >= 1 && seconds <= 600; }

    double quantity_ = 0;  // money (buy) or coins (sell)
    double sweepRange_ = 0;
    double sweepRatio_ = 0;
    double singleOrderCap_ = 0;
    double priceLimit_ = 0;
    double orderInterval_ = 0;
};

class SpotOrderEditorBuyTWAP : public SpotOrderEditorTWAP {
    VELMOR_CLASS_ID(SpotOrderEditorBuyTWAP, SpotOrderEditorTWAP)
public:
    SpotOrderEditorBuyTWAP(double balance, double referencePrice);

    std::wstring validate() override;
    // Money to spend; the minimum of 100 is checked only by validate.
    void setTotal(double money);
    // Money per order: entered outside 1000 .. 10000 shows the range message.
    void setSingleOrderCap(double money);
    double getTotal() const { return quantity_; }
};

class SpotOrderEditorSellTWAP : public SpotOrderEditorTWAP {
    VELMOR_CLASS_ID(SpotOrderEditorSellTWAP, SpotOrderEditorTWAP)
public:
    SpotOrderEditorSellTWAP(double balance, double referencePrice);

    std::wstring validate() override;
    // Coins to sell: above the balance, or below the coin minimum (an amount of 0 too).
    void setAmount(double amount) override;
    // Coins per order: 0.1 .. 10 for BTC, 10 .. 1000 for LTC, no bounds for other coins.
    void setSingleOrderCap(double coins);
    double getAmount() const { return quantity_; }

private:
    double minimum() const { return coin == "BTC" ? 0.01 : 0.1; }
    // The cap's range message for the form's coin, or "" when the cap passes.
    std::wstring capMessage(double coins) const;
};

}  // namespace NData
}  // namespace Velmor
