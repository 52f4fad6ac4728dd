/*
 * Keeps a futures order's price in USD and CNY and its amount in contracts and coin, deriving the
 * side not typed from the one that was. currencyMode and amountUnit say which side is the typed
 * one. Entries over the limit leave their text in priceOverLimit or amountOverLimit, and validate
 * turns these into refusals later. Call validate before reading getPriceValueText and
 * getAmountValueText for an order, since those only format what is stored.
 */
#include "futures/FuturesEditor.h"

#include <cmath>

#include "core/StringUtil.h"
#include "futures/FuturesNumbers.h"
#include "model/DisplaySigns.h"
#include "model/Ticker.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesEditor);

namespace {
// The types "1" and "2", which validate holds to the price bounds, open a long and a short.
bool isCloseType(const std::string& tradeType) { return tradeType == "3" || tradeType == "4"; }
}  // namespace

void FuturesEditor::reset() {
    // The fields are set directly, so no entry check runs and listeners hear one RESET.
    // marketPrice and closable keep their values.
    price = cnyPrice = 0;
    priceOverLimit.clear();
    amountOverLimit.clear();
    contracts = 0;
    coinAmount = 0;
    errorField = 0;
    notify(RESET);
}

void FuturesEditor::setMarketPrice(bool flag) {
    if (flag == marketPrice) return;
    marketPrice = flag;
    // A price typed for the other kind of order is dropped with its over-limit text; an amount
    // over the limit stays refused.
    price = cnyPrice = 0;
    priceOverLimit.clear();
    errorText.clear();
    notify(MARKET_PRICE);
}

void FuturesEditor::setPrice(double p) {
    std::wstring message;
    p = capEntry(p, kMaxEntry, L"价格不能大于1000000!", message);
    // Kept apart from the error message because validate clears that first and must still be able
    // to refuse.
    priceOverLimit = message;
    setErrorMessage(message);
    const double rate = usdCnyRate();
    // p is in the display currency and the other price follows from it: at a rate of 7, 700 typed
    // in CNY stores 100 in USD. Differences within kEpsilon are ignored.
    if (currencyMode == 0) {
        if (std::fabs(p - price) > kEpsilon) {
            price = p;
            cnyPrice = p * rate;
        }
    } else if (std::fabs(p - cnyPrice) > kEpsilon) {
        cnyPrice = p;
        price = p / rate;
    }
}

void FuturesEditor::setAmount(double a) {
    std::wstring message;
    a = capEntry(a, kMaxEntry, L"数量不能大于1000000!", message);
    amountOverLimit = message;
    setErrorMessage(message);
    const double face = faceValue();
    const double last = ticker().last;
    if (amountUnit == 0) {
        const int n = truncatedInt(a);
        if (n == contracts) return;
        contracts = n;
        // With a face value of 100 and a last price of 500, 5 contracts are 1 coin.
        const double x = convertOrZero(n, face, last);
        coinAmount = x < 0 ? 0 : x;
    } else {
        if (a == coinAmount) return;
        coinAmount = a;
        // Only whole contracts count: 0.5 coin at 500 with a face value of 100 is 2.5, so
        // contracts becomes 2 while coinAmount keeps the 0.5 typed.
        const int n = truncatedInt(convertOrZero(a, last, face));
        contracts = n < 0 ? 0 : n;
    }
    notify(AMOUNT);
}

void FuturesEditor::setPriceAndAmount(double p, double amount) {
    // Set directly because setMarketPrice would zero the price and tell MARKET_PRICE.
    marketPrice = false;
    setPrice(p);
    // The row's contract count is brought into the current amount unit first, since openable is
    // compared in that unit.
    double x = amountUnit == 0 ? amount : convertOrZero(faceValue(), amount, ticker().last);
    if (x > openable) x = openable;
    setAmount(x);
    notify(PRICE_AND_AMOUNT);
}

std::wstring FuturesEditor::getClosableAmountText() const {
    if (amountUnit == 0) return Util::intToWString(closable) + unitLabel;
    return unitLabel + Util::doubleToWString(convertOrZero(closable, faceValue(), ticker().last), 4, false);
}

// The digits the order will carry (getPriceValueText), without trailing zeros.
std::wstring FuturesEditor::getPriceText() const {
    if (price <= kEpsilon) return std::wstring();
    // The same kEpsilon is added as in getPriceValueText, so the form shows the digits the order
    // carries.
    return Util::doubleToWString((currencyMode == 0 ? price : cnyPrice) + kEpsilon, priceDecimals, true);
}

std::wstring FuturesEditor::getAmountText() const {
    if (coinAmount <= kEpsilon) return std::wstring();
    if (amountUnit == 1) return Util::doubleToWString(coinAmount, 4, false);
    return Util::intToWString(contracts);
}

std::wstring FuturesEditor::getEquivalentAmountText() const {
    // Shows the unit that is not being typed: contracts for a coin entry, coin for a contract
    // entry.
    if (amountUnit == 1) return Util::intToWString(contracts) + L"张";
    return makeContractLabel(1, coinKey) + Util::doubleToWString(coinAmount, 4, true);
}

std::string FuturesEditor::getPriceValueText() const {
    const double v = currencyMode == 0 ? price : cnyPrice;
    return Util::doubleToString(v + kEpsilon, priceDecimals, false);
}

// Contracts in either amount unit, so an amount typed in coin is sent as its whole contracts.
std::string FuturesEditor::getAmountValueText() const { return Util::intToString(contracts); }

bool FuturesEditor::validate(const std::string& tradeType) {
    setErrorMessage(std::wstring());
    auto failWith = [this](int field, const std::wstring& text) {
        // Success does not clear errorField, so it has meaning only right after validate answered
        // false.
        errorField = field;
        setErrorMessage(text);
        return false;
    };
    if (!marketPrice && !priceOverLimit.empty()) return failWith(1, priceOverLimit);
    if (!amountOverLimit.empty()) return failWith(2, amountOverLimit);
    if (!marketPrice) {
        const double p = currencyMode == 1 ? cnyPrice : price;
        // Negated so that a NaN price is refused too. The bounds below are compared with p and so
        // have to be in the display currency.
        if (!(p >= kEpsilon)) return failWith(1, L"请输入有效价格");
        if (tradeType == "1" && highestBuyPrice < p)
            return failWith(1, L"开多价格高于允许的最高买价" + currencySign +
                                   Util::doubleToWString(highestBuyPrice, 2, false));
        if (tradeType == "2" && lowestSellPrice > p)
            return failWith(1, L"开空价格低于允许的最低卖价" + currencySign +
                                   Util::doubleToWString(lowestSellPrice, 2, false));
    }
    // Also refuses a coin amount worth less than one contract, which setAmount turned into 0
    // contracts.
    if (contracts <= kEpsilon) return failWith(2, L"请输入有效数量");
    if (isCloseType(tradeType)) {
        // A closing order can close what its position holds, whatever the balance allows.
        if (contracts > closable) return failWith(2, L"输入的数量超过了可平数量" + getClosableAmountText());
        return true;
    }
    // openable is in the current amount unit, unlike closable, which is a contract count.
    const double q = amountUnit == 1 ? coinAmount : contracts;
    if (q > openable) return failWith(2, L"输入的数量超过了可开数量" + getOpenableAmountText());
    return true;
}

}  // namespace NData
}  // namespace Velmor
