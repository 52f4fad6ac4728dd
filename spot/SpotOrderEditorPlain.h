#pragma once
// What the limit and market forms of both sides share: price, amount, total and the slider
// percent, which start over together when the balance or the order kind changes.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorBase.h"

namespace Velmor {
namespace NData {

class SpotOrderEditorPlain : public SpotOrderEditorBase {
    VELMOR_CLASS_ID(SpotOrderEditorPlain, SpotOrderEditorBase)
public:
    // The places the forms show and send their figures at: money (a price, a total) at 2,
    // coins at 4. A figure that comes to 0 there is no figure: validate refuses it.
    static constexpr int MONEY_DECIMALS = 2;
    static constexpr int COIN_DECIMALS = 4;

    // A kind other than the stored one clears price, amount, total and percent and
    // notifies ORDER_TYPE.
    void setOrderType(int orderType) override;
    // Clears price, amount, total, percent and the error field; the error text stays.
    void reset() override;

    double getPrice() const { return price_; }
    double getAmount() const { return amount_; }
    double getTotal() const { return total_; }
    int getPercent() const { return percent_; }
    bool isMarket() const { return orderType_ == SPOT_ORDER_MARKET; }

protected:
    SpotOrderEditorPlain(Side side, double balance, double referencePrice);

    void onBalanceMoved() override { clearEntries(); }
    void clearEntries();
    // Notifies `code` (when asked), then shows the complaint the edit left: a derived
    // value out of range first, else a balance that does not cover the form when the
    // setter checks it.
    void endEdit(bool notifyCode, EEditorType code, bool refused, bool checkBalance);

    double price_ = 0;
    double amount_ = 0;
    double total_ = 0;
    int percent_ = 0;
};

}  // namespace NData
}  // namespace Velmor
