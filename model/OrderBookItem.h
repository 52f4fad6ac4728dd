#pragma once
// One depth level (price, amount, cumulative amount) with its display texts, as windows read
// it. Futures rows add the coin equivalent of their contracts, with texts per unit (0
// contracts, 1 coin).
//
// A row is made of a snapshot's plain level when a window first reads it (see
// OrderBookItemList) and belongs to that snapshot; its cumulative fields are filled when the
// reader asks the snapshot for them. A snapshot handed out again remakes the rows nobody else
// holds in place (reset, then the same setters and formats): the texts are written into the
// strings' own capacity, so that a row remade for every update costs no allocation. The
// readers return references to those strings, valid while the row is held.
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

    const std::wstring& getPriceIntegerText() const { return priceIntegerText_; }
    const std::wstring& getPriceFractionText() const { return priceFractionText_; }

    // unit: 0 contracts, 1 coin; spot rows ignore it.
    virtual const std::wstring& getAmountIntegerText(int unit = 0) const = 0;
    virtual const std::wstring& getAmountFractionText(int unit = 0) const = 0;
    virtual const std::wstring& getAmountPaddingText(int unit = 0) const = 0;
    virtual const std::wstring& getCumulativeIntegerText(int unit = 0) const = 0;
    virtual const std::wstring& getCumulativeFractionText(int unit = 0) const = 0;
    virtual const std::wstring& getCumulativePaddingText(int unit = 0) const = 0;

    // The price texts with that many decimals.
    void setPriceDecimals(int decimals);
    // Back to what a new row holds (every number 0, the texts of 0), keeping the strings'
    // capacity.
    virtual void reset();
    virtual void formatAmount() = 0;
    virtual void formatCumulative() = 0;
    virtual void formatCoinAmount() {}
    virtual void formatCumulativeCoinAmount() {}

protected:
    // The texts of a new row.
    static constexpr const wchar_t* kZeroInteger = L"0";
    static constexpr const wchar_t* kZeroFraction = L".";
    static constexpr const wchar_t* kZeroPadding = L"0000";
    static constexpr const wchar_t* kZeroPriceFraction = L".00";

    double price_ = 0;
    double amount_ = 0;
    double cumulativeAmount_ = 0;
    std::wstring priceIntegerText_ = kZeroInteger;
    std::wstring priceFractionText_ = kZeroPriceFraction;
    std::wstring amountIntegerText_ = kZeroInteger;
    std::wstring amountFractionText_ = kZeroFraction;
    std::wstring amountPaddingText_ = kZeroPadding;
    std::wstring cumulativeIntegerText_ = kZeroInteger;
    std::wstring cumulativeFractionText_ = kZeroFraction;
    std::wstring cumulativePaddingText_ = kZeroPadding;
};

class OrderBookSpotItem : public OrderBookItem {
    VELMOR_CLASS_ID(OrderBookSpotItem, OrderBookItem)
public:
    const std::wstring& getAmountIntegerText(int = 0) const override { return amountIntegerText_; }
    const std::wstring& getAmountFractionText(int = 0) const override { return amountFractionText_; }
    const std::wstring& getAmountPaddingText(int = 0) const override { return amountPaddingText_; }
    const std::wstring& getCumulativeIntegerText(int = 0) const override { return cumulativeIntegerText_; }
    const std::wstring& getCumulativeFractionText(int = 0) const override {
        return cumulativeFractionText_;
    }
    const std::wstring& getCumulativePaddingText(int = 0) const override {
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

    const std::wstring& getAmountIntegerText(int unit = 0) const override { return amountInt_[u(unit)]; }
    const std::wstring& getAmountFractionText(int unit = 0) const override { return amountFrac_[u(unit)]; }
    const std::wstring& getAmountPaddingText(int unit = 0) const override { return amountPad_[u(unit)]; }
    const std::wstring& getCumulativeIntegerText(int unit = 0) const override { return cumInt_[u(unit)]; }
    const std::wstring& getCumulativeFractionText(int unit = 0) const override {
        return cumFrac_[u(unit)];
    }
    const std::wstring& getCumulativePaddingText(int unit = 0) const override { return cumPad_[u(unit)]; }

    void reset() override;
    void formatAmount() override;
    void formatCumulative() override;
    void formatCoinAmount() override;
    void formatCumulativeCoinAmount() override;

private:
    // Any unit other than 1 (coin) reads as contracts.
    static int u(int unit) { return unit == 1 ? 1 : 0; }

    double coinAmount_ = 0;
    double cumulativeCoinAmount_ = 0;
    std::wstring amountInt_[2] = {kZeroInteger, kZeroInteger};
    std::wstring amountFrac_[2] = {kZeroFraction, kZeroFraction};
    std::wstring amountPad_[2] = {kZeroPadding, kZeroPadding};
    std::wstring cumInt_[2] = {kZeroInteger, kZeroInteger};
    std::wstring cumFrac_[2] = {kZeroFraction, kZeroFraction};
    std::wstring cumPad_[2] = {kZeroPadding, kZeroPadding};
};

}  // namespace NData
}  // namespace Velmor
