#pragma once
// The model of the futures trail form: a callback range in percent, an activation price in
// USD and CNY and an amount in contracts and coin, checked as typed and validated against
// the ticker's last price before the trail order is sent.
//
// Threading: UI thread only.

#include <string>

#include "futures/FuturesEditorBase.h"

namespace Velmor {
namespace NData {

class FuturesTrailEditor : public FuturesEditorBase {
    VELMOR_CLASS_ID(FuturesTrailEditor, FuturesEditorBase)
public:
    static constexpr double kMaxEntry = 100000;
    static constexpr double kMinRange = 0.1;
    static constexpr double kMaxRange = 5;

    void reset() override;
    std::string getPriceValueText() const override;
    std::string getAmountValueText() const override;
    // The callback range as a fraction (0.5 % is "0.005").
    std::string getThirdValueText() const override;
    bool validate(const std::string& tradeType) override;

    void setCallbackRange(double r);
    void setPrice(double p);
    void setCnyPrice(double p);
    void setAmount(double a);        // contracts
    void setAmountInUnit(double a);  // coin
    void setPriceAndAmount(double price, double amount);

    std::wstring getCallbackRangeText() const;
    std::wstring getPriceText() const;
    std::wstring getAmountText() const;

    int errorField = 0;  // 1 amount, 2 callback range, 3 price
    double callbackRange = 0;
    double price = 0;
    double cnyPrice = 0;
    int contracts = 0;
    double coinAmount = 0;
};

}  // namespace NData
}  // namespace Velmor
