#pragma once
// One depth level (price, amount, cumulative amount) with its display texts, as windows read
// it. Futures rows add the coin equivalent of their contracts, with texts per unit (0
// contracts, 1 coin).
//
// A row is made of a snapshot's plain level when a window first reads it (see
// OrderBookItemList) and belongs to that snapshot; its cumulative fields are filled when the
// reader asks the snapshot for them.
//
// Threading: UI thread.

#include <memory>
#include <string>

#include "core/Object.h"

namespace Velmor {
namespace NData {

class OrderBookItem : public OS::Object {
    VELMOR_CLASS_ID(OrderBookItem, OS::Object)
public:
    virtual double getPrice() const { return price_; }
    virtual void setPrice(double v) { price_ = v; }
    virtual double getAmount() const { return amount_; }
    virtual void setAmount(double v) { amount_ = v; }
    virtual double getCumulativeAmount() const { return cumulativeAmount_; }
    virtual void setCumulativeAmount(double v) { cumulativeAmount_ = v; }

    virtual double getCoinAmount() const { return 0; }
    virtual void setCoinAmount(double) {}
    virtual double getCumulativeCoinAmount() const { return 0; }
    virtual void setCumulativeCoinAmount(double) {}

    std::wstring getPriceIntegerText() const { return priceIntegerText_; }
    std::wstring getPriceFractionText() const { return priceFractionText_; }

    // unit: 0 contracts, 1 coin; spot rows ignore it.
    virtual std::wstring getAmountIntegerText(int unit = 0) const = 0;
    virtual std::wstring getAmountFractionText(int unit = 0) const = 0;
    virtual std::wstring getAmountPaddingText(int unit = 0) const = 0;
    virtual std::wstring getCumulativeIntegerText(int unit = 0) const = 0;
    virtual std::wstring getCumulativeFractionText(int unit = 0) const = 0;
    virtual std::wstring getCumulativePaddingText(int unit = 0) const = 0;

    // The price texts with that many decimals.
    void setPriceDecimals(int decimals);
    virtual void formatAmount() = 0;
    virtual void formatCumulative() = 0;
    virtual void formatCoinAmount() {}
    virtual void formatCumulativeCoinAmount() {}

protected:
    double price_ = 0;
    double amount_ = 0;
    double cumulativeAmount_ = 0;
    std::wstring priceIntegerText_ = L"0";
    std::wstring priceFractionText_ = L".00";
    std::wstring amountIntegerText_ = L"0";
    std::wstring amountFractionText_ = L".";
    std::wstring amountPaddingText_ = L"0000";
    std::wstring cumulativeIntegerText_ = L"0";
    std::wstring cumulativeFractionText_ = L".";
    std::wstring cumulativePaddingText_ = L"0000";
};

class OrderBookSpotItem : public OrderBookItem {
    VELMOR_CLASS_ID(OrderBookSpotItem, OrderBookItem)
public:
    std::wstring getAmountIntegerText(int = 0) const override { return amountIntegerText_; }
    std::wstring getAmountFractionText(int = 0) const override { return amountFractionText_; }
    std::wstring getAmountPaddingText(int = 0) const override { return amountPaddingText_; }
    std::wstring getCumulativeIntegerText(int = 0) const override { return cumulativeIntegerText_; }
    std::wstring getCumulativeFractionText(int = 0) const override {
        return cumulativeFractionText_;
    }
    std::wstring getCumulativePaddingText(int = 0) const override {
        return cumulativePaddingText_;
    }
    void formatAmount() override;
    void formatCumulative() override;
};

class OrderBookFuturesItem : public OrderBookItem {
    VELMOR_CLASS_ID(OrderBookFuturesItem, OrderBookItem)
public:
    double getCoinAmount() const override { return coinAmount_; }
    void setCoinAmount(double v) override { coinAmount_ = v; }
    double getCumulativeCoinAmount() const override { return cumulativeCoinAmount_; }
    void setCumulativeCoinAmount(double v) override { cumulativeCoinAmount_ = v; }

    std::wstring getAmountIntegerText(int unit = 0) const override { return amountInt_[u(unit)]; }
    std::wstring getAmountFractionText(int unit = 0) const override { return amountFrac_[u(unit)]; }
    std::wstring getAmountPaddingText(int unit = 0) const override { return amountPad_[u(unit)]; }
    std::wstring getCumulativeIntegerText(int unit = 0) const override { return cumInt_[u(unit)]; }
    std::wstring getCumulativeFractionText(int unit = 0) const override {
        return cumFrac_[u(unit)];
    }
    std::wstring getCumulativePaddingText(int unit = 0) const override { return cumPad_[u(unit)]; }

    void formatAmount() override;
    void formatCumulative() override;
    void formatCoinAmount() override;
    void formatCumulativeCoinAmount() override;

private:
    // Any unit other than 1 (coin) reads as contracts.
    static int u(int unit) { return unit == 1 ? 1 : 0; }

    double coinAmount_ = 0;
    double cumulativeCoinAmount_ = 0;
    std::wstring amountInt_[2] = {L"0", L"0"};
    std::wstring amountFrac_[2] = {L".", L"."};
    std::wstring amountPad_[2] = {L"0000", L"0000"};
    std::wstring cumInt_[2] = {L"0", L"0"};
    std::wstring cumFrac_[2] = {L".", L"."};
    std::wstring cumPad_[2] = {L"0000", L"0000"};
};

}  // namespace NData
}  // namespace Velmor
