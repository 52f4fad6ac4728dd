#pragma once
// The model behind one spot order form (one side, one order kind). The panel pushes every
// edit, balance and reference price into it; the editor stores each entry as given, keeps
// the dependent values in step, complains through an error text, and checks the whole form
// in validate() before an order is sent. It never refuses an entry and never throws.
//
// What every editor shares lives here: the change signal, the error text and error field,
// the order kind, and the balance with its reference price and converted balance (money
// divided by the price on the buy side, coins times the price on the sell side).
//
// Threading: UI thread only; listeners run synchronously inside the setter that notifies.

#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

// The order kinds a panel gives to setOrderType.
enum SpotOrderType : int {
    SPOT_ORDER_LIMIT = 0,
    SPOT_ORDER_MARKET = 1,
    SPOT_ORDER_TRAIL = 2,
    SPOT_ORDER_ICEBERG = 3,
    SPOT_ORDER_TWAP = 4,
    SPOT_ORDER_OCO = 5,
    SPOT_ORDER_TRIGGER = 6,
};

class SpotOrderEditorBase : public OS::Object {
    VELMOR_CLASS_ID(SpotOrderEditorBase, OS::Object)
public:
    // The change codes passed to the listeners: what the panel must show again.
    enum EEditorType : int {
        BALANCE = 0,          // balance (the entries may have been cleared)
        REFERENCE_PRICE = 1,  // reference price and converted balance
        AMOUNT = 2,
        TOTAL = 3,            // total money, or a strategy form's main quantity
        PRICE = 4,
        PERCENT = 5,
        ORDER_TYPE = 6,       // order kind (entries cleared)
        TRADE_PASSWORD = 7,
        PRICE_AND_AMOUNT = 8,
        ERROR_TEXT = 9,
        RESET = 10,
    };
    using Listeners = OS::ListenerList<void(const EEditorType&)>;

    // Values at or below this count as not entered; also the tolerance of balance checks.
    static constexpr double EPSILON = 1e-8;
    // The largest value a derivation may produce.
    static constexpr double LIMIT = 999999999999999.0;

    ~SpotOrderEditorBase() override = default;

    // The first complaint about the whole form, or the empty text when it may be sent;
    // sets the error field to the entry the complaint is about.
    virtual std::wstring validate() = 0;
    virtual bool isBalanceEnough() const = 0;
    virtual void setAmount(double amount) {}
    // r below 1e-8 counts as 1. A move of more than 1e-8 stores it, derives the converted
    // balance and notifies REFERENCE_PRICE.
    virtual void setReferencePrice(double referencePrice);
    virtual void setOrderType(int orderType) {}
    // b below 1e-8 counts as 1e-8, r below 1e-8 as 1. A balance that moves by more than
    // 1e-8 is stored with r (the kind decides what else starts over) and notifies BALANCE;
    // otherwise only r goes on to setReferencePrice.
    virtual void setBalance(double balance, double referencePrice);
    virtual void reset() {}
    virtual void setPriceAndAmount(double price, double amount) {}
    virtual double getReferencePrice() const { return referencePrice_; }
    virtual double getBalance() const { return balance_; }
    virtual double getConvertedBalance() const { return convertedBalance_; }

    // Stores and notifies ERROR_TEXT only when the text differs; "" clears the complaint.
    void setErrorText(const std::wstring& text);
    // Stores and notifies TRADE_PASSWORD only when the flag differs.
    void setNeedTradePassword(bool flag);

    const std::wstring& getErrorText() const { return errorText_; }
    int getErrorField() const { return errorField_; }
    int getOrderType() const { return orderType_; }
    bool getNeedTradePassword() const { return needTradePassword_; }

    Listeners listeners;
    // Written by the panel: the coin code ("BTC" or "LTC", read for coin minimums) and the
    // site code of the traded coin.
    std::string coin;
    std::string site;
    // Written and read by the order page: an order sent from this form is on its way (its
    // task runs, or was asked to cancel, which takes no request back). The page starts no
    // other order meanwhile.
    bool submitting = false;

protected:
    enum class Side { Buy, Sell };

    // The balance and reference price are stored as given: the panels' editors are made
    // with (0, 1) after normalisation by the caller where the kind asks for it.
    SpotOrderEditorBase(Side side, double balance, double referencePrice, int orderType);

    void notify(EEditorType code) { listeners.notify(code); }
    // What else a balance move changes, before BALANCE is notified.
    virtual void onBalanceMoved() {}

    // Entered means above the tolerance.
    static bool entered(double v) { return v > EPSILON; }
    static double normaliseBalance(double b) { return b >= EPSILON ? b : EPSILON; }
    static double normaliseReference(double r) { return r >= EPSILON ? r : 1.0; }
    // Rounded down to 4 decimals (a value that is a whole number of ten-thousandths up to
    // binary noise stays as it is).
    static double floor4(double v);
    // a / b, a * b and a share of `percent` in 100 of a, rounded down at the exchange's 8
    // places and worked out exactly from the figures they are made of: an amount or total
    // derived from a balance never reads above what the balance pays for (a quotient a hair
    // under a cut is not taken for the cut, as a double of it would be).
    static double quotient(double a, double b);
    static double product(double a, double b);
    static double share(double a, int percent);
    // The range rule of derived values: below 1e-8 gives 1e-8. A value above the limit (or
    // not a number) cannot be shown as the amount or total the user meant, so it is
    // refused: false, with `out` set to 0 (not entered).
    static bool derive(double x, double& out);
    // A new price with price x amount = total kept: the anchor (the total on the buy side,
    // the amount on the sell side) stays and the other value follows; when the anchor is not
    // entered, the other value is kept and the anchor follows. False when a derived value
    // was refused.
    bool derivePriceMove(double price, double& amount, double& total) const;
    // The slider position for `base` on `balance` (1 when the balance is not entered): the
    // integer part of base / balance * 100 + 0.5, held to 0..100 on the side it left.
    static int percentOf(double base, double balance);
    // A coin minimum or maximum as the messages print it: two decimals, trailing zeros and
    // point removed ("0.01", "0.1", "100000").
    static std::wstring limitText(double v);
    // The usual shape of a strategy form's entry setter: clear the complaint, store the
    // value when it differs, then show the complaint the value deserves (none when empty).
    void storeEntry(double& field, double value) {
        setErrorText(L"");
        if (value != field) field = value;
    }
    void complain(const std::wstring& message) {
        if (!message.empty()) setErrorText(message);
    }
    // Sets the error field and returns the message (validate's failing step).
    std::wstring failAt(int field, const std::wstring& message) {
        errorField_ = field;
        return message;
    }

    bool buySide() const { return side_ == Side::Buy; }

    double balance_;
    double referencePrice_;
    double convertedBalance_ = 0;
    int orderType_;
    int errorField_ = 0;

private:
    void updateConvertedBalance();

    const Side side_;
    bool needTradePassword_ = true;
    std::wstring errorText_;
};

// Messages shared by several forms.
extern const wchar_t* const kBalanceNotEnough;   // "您的余额不足"
extern const wchar_t* const kValueOutOfRange;    // a derived amount or total too large

}  // namespace NData
}  // namespace Velmor
