/*
 * Holds the entries of a trailing order form: callback range, activation price and amount. Price
 * and amount are each kept in two forms, USD and CNY, contracts and coin, and setting one derives
 * the other. The setters report a bad entry at once, and validate checks the form as a whole,
 * naming the first field at fault. The value texts give the figures in the digits an order
 * carries.
 */
#include "futures/FuturesTrailEditor.h"

#include <cmath>

#include "core/StringUtil.h"
#include "futures/FuturesNumbers.h"
#include "model/Ticker.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesTrailEditor);

// Writes the fields directly instead of through the setters, so listeners hear one RESET.
// currencyMode and amountUnit keep their settings.
void FuturesTrailEditor::reset() {
    errorField = 0;
    callbackRange = price = cnyPrice = coinAmount = 0;
    contracts = 0;
    priceOverLimit.clear();
    amountOverLimit.clear();
    notify(RESET);
}

void FuturesTrailEditor::setCallbackRange(double r) {
    setErrorMessage(std::wstring());
    if (!std::isfinite(r)) r = 0;
    // Stored even when out of range: the messages below only inform, and validate refuses the
    // value later. Zero counts as no entry and gives no message.
    callbackRange = r;
    if (callbackRange <= kEpsilon) return;
    if (callbackRange < kMinRange) {
        setErrorMessage(L"回调幅度不能小于0.1%!");
        return;
    }
    if (callbackRange > kMaxRange) setErrorMessage(L"回调幅度不能大于5%!");
}

void FuturesTrailEditor::setPrice(double p) {
    std::wstring message;
    p = capEntry(p, kMaxEntry, L"价格不能大于100000!", message);
    // Kept apart from the error message, which the next setter overwrites, so validate can still
    // report it. An accepted entry clears it.
    priceOverLimit = message;
    setErrorMessage(message);
    // An unchanged price leaves cnyPrice alone, even if the rate has moved since.
    if (p == price) return;
    price = p;
    cnyPrice = usdCnyRate() * p;
}

// The limit applies to the CNY figure here. At a rate of 6.5, an entry of 650 gives a price of
// 100.
void FuturesTrailEditor::setCnyPrice(double p) {
    std::wstring message;
    p = capEntry(p, kMaxEntry, L"价格不能大于100000!", message);
    priceOverLimit = message;
    setErrorMessage(message);
    if (p == cnyPrice) return;
    cnyPrice = p;
    price = p / usdCnyRate();
}

void FuturesTrailEditor::setAmount(double a) {
    std::wstring message;
    a = capEntry(a, kMaxEntry, L"数量不能大于100000!", message);
    amountOverLimit = message;
    setErrorMessage(message);
    const int n = truncatedInt(a);
    // Compared in whole contracts: if the count stays the same, coinAmount is not recalculated,
    // even when price has changed since.
    if (n == contracts) return;
    contracts = n;
    // Worth nothing in coin until an activation price is entered.
    coinAmount = convertOrZero(n, faceValue(), price);
    notify(CONTRACT);
}

void FuturesTrailEditor::setAmountInUnit(double a) {
    std::wstring message;
    a = capEntry(a, kMaxEntry, L"数量不能大于100000!", message);
    amountOverLimit = message;
    setErrorMessage(message);
    if (a == coinAmount) return;
    coinAmount = a;
    const Ticker& t = ticker();
    // With price 500, sell 498 and last 499, crossMargin takes 498 and the other branch 499. With
    // sell at 502 both take 499. When no price is entered, crossMargin falls back to last, while
    // the other branch gets 0.
    double reference;
    if (crossMargin)
        reference = t.sell < price ? t.sell : t.last;
    else
        reference = t.last < price ? t.last : price;
    contracts = truncatedInt(convertOrZero(coinAmount, reference, faceValue()));
    notify(CONTRACT);
}

void FuturesTrailEditor::setPriceAndAmount(double p, double amount) {
    // The price goes first because both amount setters read it for their conversion.
    if (currencyMode == 0)
        setPrice(p);
    else
        setCnyPrice(p);
    if (amountUnit == 0)
        setAmount(amount);
    else
        setAmountInUnit(convertOrZero(faceValue(), amount, ticker().last));
    notify(PRICE_AND_AMOUNT);
}

std::wstring FuturesTrailEditor::getCallbackRangeText() const {
    if (callbackRange <= kEpsilon) return std::wstring();
    return Util::doubleToWString(callbackRange, 1, true);
}

// The digits the order will carry (getPriceValueText), without trailing zeros.
std::wstring FuturesTrailEditor::getPriceText() const {
    if (currencyMode != 0 && currencyMode != 1) return std::wstring();
    const double p = currencyMode == 0 ? price : cnyPrice;
    return p <= kEpsilon ? std::wstring() : Util::doubleToWString(p + kEpsilon, priceDecimals, true);
}

std::wstring FuturesTrailEditor::getAmountText() const {
    if (amountUnit == 0) return contracts < 1 ? std::wstring() : Util::intToWString(contracts);
    if (amountUnit == 1) return coinAmount <= kEpsilon ? std::wstring() : Util::doubleToWString(coinAmount, 4, true);
    return std::wstring();
}

// Unlike getPriceText this keeps trailing zeros and gives digits for a zero price too, so validate
// has to come first.
std::string FuturesTrailEditor::getPriceValueText() const {
    const double v = currencyMode == 0 ? price : cnyPrice;
    return Util::doubleToString(v + kEpsilon, priceDecimals, false);
}

// Contracts whatever amountUnit is, since coinAmount is only another view of the entry.
std::string FuturesTrailEditor::getAmountValueText() const { return Util::intToString(contracts); }

std::string FuturesTrailEditor::getThirdValueText() const {
    // Percent becomes a fraction: a range of 1.5 gives 0.015, and 2 gives 0.020.
    return Util::doubleToString(callbackRange / 100 + kEpsilon, 3, false);
}

bool FuturesTrailEditor::validate(const std::string& tradeType) {
    // A message left by an earlier entry would otherwise stand next to a valid form.
    setErrorMessage(std::wstring());
    auto failWith = [this](int field, const wchar_t* text) {
        errorField = field;
        setErrorMessage(text);
        return false;
    };
    // The stored figures are what capEntry returned and could pass the checks below, so a refused
    // entry is recognised by its saved message.
    if (!priceOverLimit.empty()) return failWith(3, priceOverLimit.c_str());
    if (!amountOverLimit.empty()) return failWith(1, amountOverLimit.c_str());
    if (callbackRange < kEpsilon) return failWith(2, L"请输入有效回调幅度");
    if (callbackRange < kMinRange) return failWith(2, L"回调幅度不能小于0.1%");
    if (callbackRange > kMaxRange) return failWith(2, L"回调幅度不能大于5%");

    const double last = ticker().last;
    const double p = currencyMode == 0 ? price : cnyPrice;
    // Brings the last price into the currency of p, so that the two can be compared.
    const double reference = currencyMode == 0 ? last : last * usdCnyRate();
    // Written as a negation so that NaN fails as well.
    if (!(p >= kEpsilon)) return failWith(3, L"请输入有效激活价格");
    const bool buy = tradeType == "1" || tradeType == "4";
    const bool sell = tradeType == "2" || tradeType == "3";
    // With a last price of 500, a buy at 490 passes and one at 510 fails; a sell is the reverse.
    // An equal price passes for both, and other trade types skip this check.
    if (buy && reference < p) return failWith(3, L"买单需要低于最新成交价");
    if (sell && reference > p) return failWith(3, L"卖单需要大于最新成交价");

    if (amountUnit == 0) {
        if (contracts <= 0) return failWith(1, L"请输入有效交易数量");
        if (contracts > kMaxEntry) return failWith(1, L"数量不能大于100000!");
    } else if (amountUnit == 1) {
        if (coinAmount < kEpsilon) return failWith(1, L"请输入有效交易数量");
        // A coin amount above zero can still be worth less than one contract.
        if (contracts < 1) return failWith(1, L"下单数量不足1张, 请重新输入!");
        if (contracts > kMaxEntry) return failWith(1, L"数量不能大于100000!");
    }
    return true;
}

}  // namespace NData
}  // namespace Velmor
