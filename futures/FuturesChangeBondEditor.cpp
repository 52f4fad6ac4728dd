/*
 * Holds the state of one margin change and derives from it the maximum for each mode, the
 * resulting liquidation price and the message to show. setPosition binds a position and starts the
 * form afresh; refreshPosition, setMode and setAmount then each recompute the price, tell AMOUNT
 * and check the amount. The outcomeSaid_ flag decides whether a check prompted by new figures or a
 * new mode may overwrite the message. Adding is limited by the account's free margin, which
 * FuturesAccountManager answers, and reducing by what the position itself can give up.
 */
#include "futures/FuturesChangeBondEditor.h"

#include <cmath>

#include "core/NamePath.h"
#include "core/StringUtil.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesNumbers.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/DisplaySettings.h"
#include "model/DisplaySigns.h"
#include "platform/win32/ThreadCheck.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesChangeBondEditor);

namespace {

const wchar_t* const kEnterAmount = L"请输入有效的数量";
const wchar_t* const kAboveMaximum = L"数量大于最多可调整数量";

}  // namespace

FuturesChangeBondEditor::FuturesChangeBondEditor() {
    VELMOR_DCHECK_UI_THREAD();
    refreshCurrency();
}

void FuturesChangeBondEditor::setPosition(const std::shared_ptr<FuturesPosition>& p,
                                          const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    position = p;
    account_ = account;
    amount = 0;
    mode = CHANGE_BOND_ADD;
    // Also clears outcomeSaid_, so the outcome told for the previous position does not silence the
    // checks for this one.
    setErrorMessage(std::wstring());
    refreshCurrency();
    if (position) {
        direction = position->direction;
        sideText = direction == POSITION_LONG ? L"\u591A\u5934" : L"\u7A7A\u5934";
        // Must come before computeMaxima, which reads coinKey to choose the currency.
        setCoin(position->coinKey);
        computeMaxima();
        setLiquidationPrice(position->computeLiquidationPrice(direction, 0));
    }
    listeners.notify(POSITION);
}

void FuturesChangeBondEditor::refreshPosition(const std::shared_ptr<FuturesPosition>& p) {
    VELMOR_DCHECK_UI_THREAD();
    if (!position || !p) return;
    // Direction, coin and account stay as setPosition left them, so p has to be a newer record of
    // the same position.
    position = p;
    computeMaxima();
    recomputeLiquidation();
    listeners.notify(AMOUNT);
    // An amount still at 0 is not checked, so an untouched form does not get a message just
    // because figures arrived.
    if (amount > 1e-8 && !outcomeSaid_) checkAmount();
}

void FuturesChangeBondEditor::setMode(int newMode) {
    VELMOR_DCHECK_UI_THREAD();
    if (newMode == mode) return;
    // Set before the rest because both the sign of the change and getMaxAdjustable depend on it.
    mode = newMode;
    listeners.notify(MODE);
    // The same amount means the opposite change now, and meets the other maximum.
    recomputeLiquidation();
    listeners.notify(AMOUNT);
    if (amount > 1e-8 && !outcomeSaid_) checkAmount();
}

void FuturesChangeBondEditor::setAmount(double value) {
    VELMOR_DCHECK_UI_THREAD();
    // A NaN fails this comparison and goes on to be stored and reported; a number typed after a
    // NaN gets through the same way.
    if (std::fabs(value - amount) <= 1e-8) return;
    amount = value;
    // The trader changed the amount: what it says now replaces the last change's outcome.
    outcomeSaid_ = false;
    recomputeLiquidation();
    listeners.notify(AMOUNT);
    checkAmount();
}

void FuturesChangeBondEditor::recomputeLiquidation() {
    if (!position) return;
    // Taking margin out is a negative extra: 0.5 in reduce mode is computed as -0.5.
    const double extra = mode == CHANGE_BOND_REDUCE ? -amount : amount;
    setLiquidationPrice(isKnown(extra) ? position->computeLiquidationPrice(direction, extra) : notKnown());
}

void FuturesChangeBondEditor::checkAmount() {
    // Zero gets no message here, only in validate. The maximum test below is negated so that a NaN
    // maximum counts as exceeded, and its 1e-8 tolerance lets the full maximum pass despite
    // rounding.
    if (!isKnown(amount))
        setErrorMessage(kEnterAmount);
    else if (!(amount <= getMaxAdjustable() + 1e-8))
        setErrorMessage(kAboveMaximum);
    else
        setErrorMessage(std::wstring());
}

void FuturesChangeBondEditor::setErrorMessage(const std::wstring& text) {
    VELMOR_DCHECK_UI_THREAD();
    // Cleared before the comparison, so even a repeated text ends the hold of the last outcome.
    outcomeSaid_ = false;
    if (text == errorMessage) return;
    errorMessage = text;
    listeners.notify(ERROR_MESSAGE);
}

void FuturesChangeBondEditor::setOutcomeMessage(const std::wstring& text) {
    setErrorMessage(text);
    // Must follow setErrorMessage, which clears the flag.
    outcomeSaid_ = true;
}

bool FuturesChangeBondEditor::validate() {
    VELMOR_DCHECK_UI_THREAD();
    // The negated comparison catches NaN along with zero and negative amounts.
    if (!(amount >= 1e-8) || !isKnown(amount)) {
        setErrorMessage(kEnterAmount);
        return false;
    }
    // A maximum that is not known lets nothing through.
    if (!(amount <= getMaxAdjustable() + 1e-8)) {
        setErrorMessage(kAboveMaximum);
        return false;
    }
    return true;
}

void FuturesChangeBondEditor::refreshCurrency() {
    currencyMode = static_cast<int>(DisplaySettings::showCurrencyType());
    PropertyManager* settings = PropertyManager::getInstance();
    currencySign = settings ? getDisplayCurrencySign(*settings) : std::wstring(L"$");
}

void FuturesChangeBondEditor::setCoin(const std::string& key) {
    coinKey = key;
    coinSign = getCoinSign(key);
    const NamePath name(key);
    // The contract name is the second part of the key; a key with fewer parts gives an empty name.
    contractName = name.getParts().size() >= 2 ? Util::utf8ToWide(name.getPart(1)) : std::wstring();
}

void FuturesChangeBondEditor::computeMaxima() {
    if (!position) return;
    const std::string coin = coinKey.find("BTC") != std::string::npos ? "BTC" : "LTC";
    FuturesAccountManager* accounts = FuturesAccountManager::getInstance();
    // Without an account the maximum is not known, so validate refuses any adding.
    maxAdjustable[CHANGE_BOND_ADD] =
        account_ && accounts ? accounts->getFreeMargin(coin, position->contractId, account_) : notKnown();
    maxAdjustable[CHANGE_BOND_REDUCE] = position->getMaxReducibleMargin();
}

void FuturesChangeBondEditor::setLiquidationPrice(double price) {
    liquidationPrice = price;
    // Converted at the rate of this moment; a later rate shows only after the next call.
    liquidationPriceConverted = price * DisplaySettings::usdCnyRate();
}

std::wstring FuturesChangeBondEditor::getModeText() const {
    return mode == CHANGE_BOND_REDUCE ? L"减少保证金" : L"增加保证金";
}

std::wstring FuturesChangeBondEditor::getMaxAdjustableText() const {
    // Cut, not rounded: 1.23456 shows as 1.2345, so typing the shown figure does not exceed the
    // maximum.
    return coinSign + truncatedFigureText(getMaxAdjustable(), 4);
}

std::wstring FuturesChangeBondEditor::getEstimatedLiquidationPriceText() const {
    const double shown = currencyMode == 1 ? liquidationPriceConverted : liquidationPrice;
    return currencySign + figureText(shown, coinKey.find("BTC") != std::string::npos ? 2 : 3);
}

}  // namespace NData
}  // namespace Velmor
