#pragma once
// One depth level (price, amount, cumulative amount) with its display texts, as windows read
// it. Futures rows add the coin equivalent of their contracts, with texts per unit (0
// contracts, 1 coin).
//
// A row is made of a snapshot's plain level when a window first reads it (see
// OrderBookItemList) and belongs to that snapshot; its cumulative fields are filled when the
// reader asks the snapshot for them. A format call says that a number's texts follow its
// value; the texts themselves are written on their first read, so a window that shows one
// unit never pays for the other. A snapshot handed out again remakes the rows nobody else
// holds in place (reset, then the same setters and formats): reset only marks the texts as
// those of zero, and a text is written into its string's own capacity, so that a row remade
// for every update costs no allocation. The readers return references to those strings (or
// to shared texts of zero), valid while the row is held.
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

    const std::wstring& getPriceIntegerText() const;
    const std::wstring& getPriceFractionText() const;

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
    // The texts of one number: those of zero until the number is formatted, then made from
    // the number on their first read. The strings remember what they were last made of, so
    // that a row remade for the same number (a level's price, from one update to the next)
    // keeps its texts instead of writing them again.
    struct Texts {
        enum State : unsigned char { Zero, Pending, Made };
        std::wstring integer;
        std::wstring fraction;
        std::wstring padding;
        State state = Zero;
        bool written = false;  // the strings hold the texts of madeOf (with madeDecimals)
        int madeDecimals = 0;
        double madeOf = 0;
        // Whether the strings already hold the texts of value (the same bits, the same form).
        bool holds(double value, int decimals) const;
        void wrote(double value, int decimals);
    };
    // How a number's texts are made when read.
    enum class TextForm : unsigned char {
        Amount,       // four decimals, stripped and padded
        WholeNumber,  // the integer text only (contracts); the fraction and padding stay those of 0
    };
    static const std::wstring& zeroInteger();
    static const std::wstring& zeroFraction();
    static const std::wstring& zeroPadding();
    // The integer, fraction or padding text (part 0, 1, 2) of a number's texts. Inline for
    // texts already made: a drawn row's texts are read on every paint.
    static const std::wstring& numberText(Texts& texts, double value, TextForm form, int part) {
        if (texts.state == Texts::Made && (part == 0 || form == TextForm::Amount))
            return part == 0 ? texts.integer : part == 1 ? texts.fraction : texts.padding;
        return makeNumberText(texts, value, form, part);
    }
    static const std::wstring& makeNumberText(Texts& texts, double value, TextForm form, int part);

    double price_ = 0;
    double amount_ = 0;
    double cumulativeAmount_ = 0;

private:
    const Texts& priceTexts() const;

    int priceDecimals_ = 2;
    mutable Texts priceTexts_;
};

class OrderBookSpotItem : public OrderBookItem {
    VELMOR_CLASS_ID(OrderBookSpotItem, OrderBookItem)
public:
    const std::wstring& getAmountIntegerText(int = 0) const override { return amountText(0); }
    const std::wstring& getAmountFractionText(int = 0) const override { return amountText(1); }
    const std::wstring& getAmountPaddingText(int = 0) const override { return amountText(2); }
    const std::wstring& getCumulativeIntegerText(int = 0) const override { return cumulativeText(0); }
    const std::wstring& getCumulativeFractionText(int = 0) const override { return cumulativeText(1); }
    const std::wstring& getCumulativePaddingText(int = 0) const override { return cumulativeText(2); }
    void reset() override;
    void formatAmount() override;
    void formatCumulative() override;

private:
    const std::wstring& amountText(int part) const {
        return numberText(amountTexts_, amount_, TextForm::Amount, part);
    }
    const std::wstring& cumulativeText(int part) const {
        return numberText(cumulativeTexts_, cumulativeAmount_, TextForm::Amount, part);
    }

    mutable Texts amountTexts_;
    mutable Texts cumulativeTexts_;
};

class OrderBookFuturesItem : public OrderBookItem {
    VELMOR_CLASS_ID(OrderBookFuturesItem, OrderBookItem)
public:
    double getCoinAmount() const override { return coinAmount_; }
    void setCoinAmount(double v) override { coinAmount_ = v; }
    double getCumulativeCoinAmount() const override { return cumulativeCoinAmount_; }
    void setCumulativeCoinAmount(double v) override { cumulativeCoinAmount_ = v; }

    const std::wstring& getAmountIntegerText(int unit = 0) const override { return amountText(unit, 0); }
    const std::wstring& getAmountFractionText(int unit = 0) const override { return amountText(unit, 1); }
    const std::wstring& getAmountPaddingText(int unit = 0) const override { return amountText(unit, 2); }
    const std::wstring& getCumulativeIntegerText(int unit = 0) const override { return cumulativeText(unit, 0); }
    const std::wstring& getCumulativeFractionText(int unit = 0) const override {
        return cumulativeText(unit, 1);
    }
    const std::wstring& getCumulativePaddingText(int unit = 0) const override { return cumulativeText(unit, 2); }

    void reset() override;
    void formatAmount() override;
    void formatCumulative() override;
    void formatCoinAmount() override;
    void formatCumulativeCoinAmount() override;

private:
    // Any unit other than 1 (coin) reads as contracts, which are whole.
    const std::wstring& amountText(int unit, int part) const {
        return unit == 1 ? numberText(amountTexts_[1], coinAmount_, TextForm::Amount, part)
                         : numberText(amountTexts_[0], amount_, TextForm::WholeNumber, part);
    }
    const std::wstring& cumulativeText(int unit, int part) const {
        return unit == 1 ? numberText(cumulativeTexts_[1], cumulativeCoinAmount_, TextForm::Amount, part)
                         : numberText(cumulativeTexts_[0], cumulativeAmount_, TextForm::WholeNumber, part);
    }

    double coinAmount_ = 0;
    double cumulativeCoinAmount_ = 0;
    mutable Texts amountTexts_[2];
    mutable Texts cumulativeTexts_[2];
};

}  // namespace NData
}  // namespace Velmor
