/*
 * Holds the state an order form works from and tells listeners when it changes. The setters
 * defined here share one pattern: a value equal to the stored one is dropped, a new one is stored,
 * and a single change code goes out last, so listeners read finished state. A new contract,
 * currency or unit also passes through clearForNewSettings, which empties the entries before the
 * notification. Contract-dependent figures look up the coin and ticker by coinKey on each call, so
 * nothing cached needs refreshing when the key changes.
 */
#include "futures/FuturesEditorBase.h"

#include <cmath>

#include "core/StringUtil.h"
#include "futures/FuturesNumbers.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/DisplaySigns.h"
#include "model/Ticker.h"
#include "model/TickerList.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesEditorBase);

// The 1e-6 slack lets rounding noise through: with a limit of 10, an entry of 10.0000005 is
// returned unchanged with no message, while 10.01 returns 10 with one. NaN is tested by itself
// because a comparison with it is false.
double capEntry(double value, double limit, const wchar_t* overMessage, std::wstring& message) {
    message.clear();
    if (std::isnan(value) || value > limit + 1e-6) {
        message = overMessage;
        return std::isnan(value) ? 0 : limit;
    }
    return value;
}

double convertOrZero(double a, double b, double c) {
    if (!isDivisor(c)) return 0;
    const double x = a * b / c;
    // A usable divisor is not enough: a * b can still overflow to infinity.
    return std::isfinite(x) ? x : 0;
}

FuturesEditorBase::FuturesEditorBase() {
    PropertyManager& settings = *PropertyManager::getInstance();
    currencyMode = static_cast<int32_t>(settings.getInt64("showCurrencyType"));
    amountUnit = static_cast<int32_t>(settings.getInt64("showContractType"));
    currencySign = getDisplayCurrencySign(settings);
    unitLabel = getContractLabel(settings, coinKey);
    // The same decimals as the BTC case of updatePrecision, set without looking the coin up; the
    // two places must agree.
    priceDecimals = currencyMode != 0 ? 1 : 2;
    amountDecimals = amountUnit == 1 ? 4 : 0;
}

FuturesEditorBase::~FuturesEditorBase() = default;

// The base form accepts no order; a form that can send has to override this.
bool FuturesEditorBase::validate(const std::string&) { return false; }

double FuturesEditorBase::usdCnyRate() {
    const double rate = PropertyManager::getInstance()->getDouble("usdCnyRate");
    // The result is always above zero, so callers may divide by it; 1 leaves USD figures as they
    // are.
    return isDivisor(rate) && rate > 0 ? rate : 1.0;
}

const Coin& FuturesEditorBase::coin() const { return *CoinList::getInstance()->get(coinKey); }

const Ticker& FuturesEditorBase::ticker() const { return *TickerList::getInstance()->get(coinKey); }

double FuturesEditorBase::faceValue() const { return coin().getContractFaceValue(); }

void FuturesEditorBase::updatePrecision() {
    const Coin& c = coin();
    const bool btc = c.name.getParts().back().find("BTC") != std::string::npos;
    if (btc)
        priceDecimals = currencyMode != 0 ? 1 : 2;
    else
        priceDecimals = currencyMode != 0 ? 2 : 3;
    amountDecimals = amountUnit == 1 ? 4 : 0;
}

void FuturesEditorBase::clearForNewSettings() {
    reset();
    errorText.clear();
    updatePrecision();
}

void FuturesEditorBase::setContract(const std::string& key) {
    if (key == coinKey) return;
    CoinList::getInstance()->get(key);  // refuses an unknown contract before anything changes
    coinKey = key;
    // Runs after the key is stored, because updatePrecision reads the coin through it.
    clearForNewSettings();
    notify(CONTRACT);
}

void FuturesEditorBase::setPriceBounds(double lowestSell, double highestBuy) {
    if (currencyMode == 1) {
        const double rate = usdCnyRate();
        lowestSell *= rate;
        highestBuy *= rate;
    }
    // A bound that is not finite drops the whole update, so both old bounds stay in force
    // together.
    if (!std::isfinite(lowestSell) || !std::isfinite(highestBuy)) return;
    if (std::fabs(lowestSell - lowestSellPrice) > kEpsilon || std::fabs(highestBuy - highestBuyPrice) > kEpsilon) {
        lowestSellPrice = lowestSell;
        highestBuyPrice = highestBuy;
        notify(PRICE_BOUNDS);
    }
}

void FuturesEditorBase::setCurrencyMode(int mode, const std::wstring& sign) {
    if (mode == currencyMode && sign == currencySign) return;
    currencyMode = mode;
    currencySign = sign;
    // The new mode must already be stored, since the decimals are worked out from it.
    clearForNewSettings();
    const double rate = usdCnyRate();
    if (mode == 1) {
        highestBuyPrice *= rate;
        lowestSellPrice *= rate;
    } else {
        highestBuyPrice /= rate;
        lowestSellPrice /= rate;
    }
    notify(CURRENCY);
}

void FuturesEditorBase::setAmountUnit(int unit, const std::wstring& label) {
    if (unit == amountUnit && label == unitLabel) return;
    amountUnit = unit;
    unitLabel = label;
    clearForNewSettings();
    notify(AMOUNT_UNIT);
}

void FuturesEditorBase::setErrorMessage(const std::wstring& text) {
    if (text == errorText) return;
    errorText = text;
    notify(ERROR_TEXT);
}

void FuturesEditorBase::setCrossMargin(bool flag) {
    if (flag == crossMargin) return;
    crossMargin = flag;
    notify(CROSS_MARGIN);
}

void FuturesEditorBase::setAvailable(double value) {
    // Replaced before the comparison: NaN would fail the test below and be stored.
    if (!std::isfinite(value)) value = 0;
    if (std::fabs(value - available) <= kEpsilon) return;
    available = value;
    notify(AVAILABLE);
}

void FuturesEditorBase::setOrderKind(int kind) {
    if (kind == orderKind) return;
    orderKind = kind;
    notify(ORDER_KIND);
}

void FuturesEditorBase::setLeverRate(int rate) {
    if (rate == leverRate) return;
    leverRate = rate;
    notify(LEVER_RATE);
}

std::wstring FuturesEditorBase::getOpenableAmountText() {
    if (amountUnit == 0) {
        // Whole contracts, as they are shown and typed, worked out exactly: a quotient a hair
        // under a whole number is not that number, which the margin would not pay for.
        const double face = faceValue();
        // With 0.5 available, lever rate 10, last price 400 and face value 100, this is 5 * 400 /
        // 100 = 20 contracts.
        const double x = isDivisor(face) ? Util::floorMulDiv(available * leverRate, ticker().last, face, 0) : 0;
        openable = x > 0 ? x : 0;
        return Util::intToWString(truncatedInt(openable)) + unitLabel;
    }
    // Floored, never rounded up: a maximum shown as 10.0000 for 9.99999989 would refuse itself.
    const double x = Util::directedWhole(leverRate * available, 4, false) / 10000.0;
    openable = std::isfinite(x) && x > 0 ? x : 0;
    return unitLabel + Util::doubleToWString(openable, 4, false);
}

}  // namespace NData
}  // namespace Velmor
