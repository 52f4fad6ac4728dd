#pragma once
// One trade of a coin's recent trades: time, price, amount and side as received, with
// display texts. Futures rows add the price in CNY and the coin equivalent of their
// contracts, with texts per unit (price: 0 USD, 1 CNY; amount: 0 contracts, 1 coin).
//
// Threading: made on a push thread by TradeHistoryItemList::addFromJson and never changed
// once published; readable from any thread afterwards.

#include <memory>
#include <string>

#include "core/Object.h"

namespace Velmor {
namespace NData {

class TradeHistoryItem : public OS::Object {
    VELMOR_CLASS_ID(TradeHistoryItem, OS::Object)
public:
    virtual std::wstring getPriceText(int unit = 0) const = 0;
    // The price as received; the display text gets at least two decimals.
    virtual void setPrice(const std::string& text);
    std::wstring getTimeText() const { return timeText_; }
    std::string getAmount() const { return amountText_; }
    std::string getType() const { return typeText_; }
    std::string getPriceRawText() const { return priceText_; }
    void setTimeText(const std::wstring& text) { timeText_ = text; }
    void setAmount(const std::string& text) { amountText_ = text; }
    void setType(const std::string& text) { typeText_ = text; }

    virtual std::wstring getAmountIntegerText(int unit = 0) const = 0;
    virtual std::wstring getAmountFractionText(int unit = 0) const = 0;
    virtual std::wstring getAmountPaddingText(int unit = 0) const = 0;

    virtual void formatAmount() = 0;
    virtual void formatCoinAmount(bool isBtc) {}
    virtual void formatConvertedPrice(bool isBtc) {}

protected:
    std::wstring timeText_ = L"00:00:00";
    std::string priceText_ = "0";
    std::wstring priceDisplayText_ = L"0.00";
    std::string amountText_ = "0";
    std::string typeText_;
    std::wstring amountIntegerText_ = L"0";
    std::wstring amountFractionText_ = L".";
    std::wstring amountPaddingText_ = L"0000";
};

class TradeHistorySpotItem : public TradeHistoryItem {
    VELMOR_CLASS_ID(TradeHistorySpotItem, TradeHistoryItem)
public:
    std::wstring getPriceText(int = 0) const override { return priceDisplayText_; }
    std::wstring getAmountIntegerText(int = 0) const override { return amountIntegerText_; }
    std::wstring getAmountFractionText(int = 0) const override { return amountFractionText_; }
    std::wstring getAmountPaddingText(int = 0) const override { return amountPaddingText_; }
    void formatAmount() override;
};

class TradeHistoryFuturesItem : public TradeHistoryItem {
    VELMOR_CLASS_ID(TradeHistoryFuturesItem, TradeHistoryItem)
public:
    std::wstring getPriceText(int unit = 0) const override { return priceDisplay_[u(unit)]; }
    void setPrice(const std::string& text) override;
    std::wstring getAmountIntegerText(int unit = 0) const override { return amountInt_[u(unit)]; }
    std::wstring getAmountFractionText(int unit = 0) const override { return amountFrac_[u(unit)]; }
    std::wstring getAmountPaddingText(int unit = 0) const override { return amountPad_[u(unit)]; }
    double getCoinAmount() const { return coinAmount_; }

    void formatAmount() override;
    // contracts x face value / price; a trade without a positive price has no coin amount.
    void formatCoinAmount(bool isBtc) override;
    void formatConvertedPrice(bool isBtc) override;

private:
    static int u(int unit) { return unit == 1 ? 1 : 0; }

    std::wstring priceDisplay_[2] = {L"0.00", L"0.00"};
    double coinAmount_ = 0;
    std::wstring amountInt_[2] = {L"0", L"0"};
    std::wstring amountFrac_[2] = {L".", L"."};
    std::wstring amountPad_[2] = {L"0000", L"0000"};
};

}  // namespace NData
}  // namespace Velmor
