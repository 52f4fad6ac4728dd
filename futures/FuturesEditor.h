#pragma once
// The model of the normal futures order form (limit and market orders): the price in USD
// and CNY, the amount in contracts and in coin, the amount that may be opened, and the
// checks before an order is sent. Opening orders are checked against the ticker's bounds
// and the openable amount; closing orders against what the position they close holds
// (setClosable), never against the opening capacity.
//
// Threading: UI thread only.

#include <string>

#include "futures/FuturesEditorBase.h"

namespace Velmor {
namespace NData {

class FuturesEditor : public FuturesEditorBase {
    VELMOR_CLASS_ID(FuturesEditor, FuturesEditorBase)
public:
    static constexpr double kMaxEntry = 1000000;

    void reset() override;
    bool isMarketPrice() const override { return marketPrice; }
    std::string getPriceValueText() const override;
    std::string getAmountValueText() const override;
    bool validate(const std::string& tradeType) override;

    // p in the display currency.
    void setPrice(double p);
    // a in the current amount unit.
    void setAmount(double a);
    // A price and a contract count from a clicked order-book row; limited to the openable
    // amount.
    void setPriceAndAmount(double price, double amount);
    void setMarketPrice(bool flag);
    // Contracts the position a closing order closes can still close (its available amount).
    void setClosable(int contracts) { closable = contracts < 0 ? 0 : contracts; }

    std::wstring getClosableAmountText() const;
    std::wstring getPriceText() const;
    std::wstring getAmountText() const;
    std::wstring getEquivalentAmountText() const;

    bool marketPrice = false;
    double price = 0;
    double cnyPrice = 0;
    int contracts = 0;
    double coinAmount = 0;
    int errorField = 0;  // 1 price, 2 amount
    int closable = 0;
};

}  // namespace NData
}  // namespace Velmor
