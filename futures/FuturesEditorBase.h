#pragma once
// What the futures order forms share: the contract, the display currency and amount unit
// with their decimals, the ticker's price bounds, the balance and lever rate the window
// writes in, the error text, and the change codes the panes listen to. The normal form
// (FuturesEditor) and the trail form (FuturesTrailEditor) derive from it.
//
// Every conversion reads the rate, the contract's face value and the ticker's prices anew;
// a price of 0 (no trade yet) or a value that is not a finite number never reaches a
// division or an integer conversion: the converted twin becomes 0.
//
// Threading: UI thread only; listeners run synchronously inside the setter.

#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

class Coin;
class Ticker;

class FuturesEditorBase : public OS::Object {
    VELMOR_CLASS_ID(FuturesEditorBase, OS::Object)
public:
    // One code per notification.
    enum EEditorType {
        CONTRACT = 0,
        CROSS_MARGIN = 1,
        AVAILABLE = 2,
        PRICE_BOUNDS = 3,
        CURRENCY = 4,
        AMOUNT_UNIT = 5,
        ORDER_KIND = 6,
        LEVER_RATE = 7,
        MARKET_PRICE = 8,
        AMOUNT = 11,
        ERROR_TEXT = 13,
        PRICE_AND_AMOUNT = 14,
        RESET = 16,
    };
    using Listeners = OS::ListenerList<void(const EEditorType&)>;

    static constexpr double kEpsilon = 1e-8;

    // Reads the display currency ("showCurrencyType") and amount unit ("showContractType").
    FuturesEditorBase();
    ~FuturesEditorBase() override;

    virtual void reset() {}
    virtual bool isMarketPrice() const { return false; }
    virtual std::string getPriceValueText() const { return std::string(); }
    virtual std::string getAmountValueText() const { return std::string(); }
    virtual std::string getThirdValueText() const { return std::string(); }
    // tradeType "1" open long, "2" open short, "3" close long, "4" close short.
    virtual bool validate(const std::string& tradeType);

    // A contract the coin list does not hold throws OS::Exception.
    void setContract(const std::string& key);
    // Prices in USD (the ticker's limitLow and limitHigh).
    void setPriceBounds(double lowestSell, double highestBuy);
    void setCurrencyMode(int mode, const std::wstring& sign);
    void setAmountUnit(int unit, const std::wstring& label);
    void setErrorMessage(const std::wstring& text);
    void setCrossMargin(bool flag);
    void setAvailable(double value);
    void setOrderKind(int kind);
    void setLeverRate(int rate);
    void setSubmitting(bool flag) { submitting = flag; }
    void updatePrecision();
    // What may be opened with the available margin at the lever rate and the last price (in
    // the amount unit, floored to whole contracts or 4 places of coin), with the unit; also
    // stores it as `openable`, which validation and a clicked order-book row are limited
    // to. The trail form shows it too.
    std::wstring getOpenableAmountText();

    Listeners listeners;
    std::string coinKey = "com.BTC";
    bool crossMargin = false;
    double available = 0;
    double openable = 0;
    double highestBuyPrice = 0;
    double lowestSellPrice = 0;
    int currencyMode = 0;
    std::wstring currencySign;
    int amountUnit = 0;
    std::wstring unitLabel;
    int priceDecimals = 2;
    int amountDecimals = 0;
    int orderKind = 0;
    int leverRate = 10;
    // Set and read by the order window: an order sent from this form is on its way (its task
    // runs, or was asked to cancel, which takes no request back); the window sends no other
    // meanwhile.
    bool submitting = false;
    std::wstring errorText;

protected:
    // A price or an amount entered above the form's limit is held at the limit for the figures
    // beside it, but the limit is not the number typed: until another entry, the form refuses
    // to send with this message.
    std::wstring priceOverLimit;
    std::wstring amountOverLimit;

    void notify(EEditorType type) { listeners.notify(type); }
    // The rate of the settings, 1 when it is missing or not a usable divisor.
    static double usdCnyRate();
    // The coin and ticker of the form's contract; throw OS::Exception when missing.
    const Coin& coin() const;
    const Ticker& ticker() const;
    double faceValue() const;
    // Clears the entries and the message, and recomputes the decimals (contract, currency
    // or unit changed).
    void clearForNewSettings();
};

// The value capped at `limit`, with `message` set when it was above; a value that is not a
// number (NaN) becomes 0 with the message.
double capEntry(double value, double limit, const wchar_t* overMessage, std::wstring& message);
// a × b ÷ c, or 0 when c is not a usable divisor or the result is not finite.
double convertOrZero(double a, double b, double c);

}  // namespace NData
}  // namespace Velmor
