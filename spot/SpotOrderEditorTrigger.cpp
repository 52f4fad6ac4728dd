/*
 * Edits an order that waits for a trigger price, in one of two modes. Limit mode uses price,
 * amount and total, where changing one derives another; market mode uses a single value, money for
 * a buy and coins for a sell. Both sets are kept side by side, and the mode decides which one the
 * balance check and validate look at. Setters notify after deriving and then set complaints, the
 * out-of-range one last so that it stands over the others. The coin minimum is judged in coins, so
 * a buy in market mode converts its money at the trigger price.
 */
#include "spot/SpotOrderEditorTrigger.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderEditorTrigger);
VELMOR_DEFINE_CLASS_ID(SpotOrderEditorBuyTrigger);
VELMOR_DEFINE_CLASS_ID(SpotOrderEditorSellTrigger);

SpotOrderEditorTrigger::SpotOrderEditorTrigger(Side side, double balance, double referencePrice)
    : SpotOrderEditorBase(side, normaliseBalance(balance), normaliseReference(referencePrice),
                          SPOT_ORDER_TRIGGER) {}

// A new kind clears the entries of both modes and returns to market mode, unlike reset, which
// keeps the mode.
void SpotOrderEditorTrigger::setOrderType(int orderType) {
    if (orderType == orderType_) return;
    triggerPrice_ = 0;
    clearLimitPart();
    marketValue_ = 0;
    orderType_ = orderType;
    triggerMode_ = MARKET_MODE;
    errorField_ = 0;
    notify(ORDER_TYPE);
}

// The limit entries are dropped, but the trigger price and the market value stay.
void SpotOrderEditorTrigger::onBalanceMoved() {
    orderType_ = SPOT_ORDER_TRIGGER;
    if (triggerMode_ == LIMIT_MODE) clearLimitPart();
}

// Clears the entries of the current mode only: those typed in the other mode reappear after
// setTriggerMode.
void SpotOrderEditorTrigger::reset() {
    if (triggerMode_ == LIMIT_MODE)
        clearLimitPart();
    else if (triggerMode_ == MARKET_MODE)
        marketValue_ = 0;
    triggerPrice_ = 0;
    orderType_ = SPOT_ORDER_TRIGGER;
    errorField_ = 0;
    notify(RESET);
}

// Entries are neither cleared nor converted, and no code is sent.
void SpotOrderEditorTrigger::setTriggerMode(int mode) {
    if (mode != triggerMode_) triggerMode_ = mode;
    setErrorText(L"");
}

// The minimum itself passes: 0.01 BTC is accepted, 0.009 is not. Coins other than these two have
// no minimum.
std::wstring SpotOrderEditorTrigger::minimumMessage(double coins) const {
    if (coin == "BTC" && coins < 0.01) return L"最小交易数量为：0.01฿";
    if (coin == "LTC" && coins < 0.1) return L"最小交易数量为：0.1Ł";
    return std::wstring();
}

bool SpotOrderEditorTrigger::deriveTotalFromAmount() { return derive(product(amount_, price_), total_); }

void SpotOrderEditorTrigger::setPrice(double p) {
    if (p == price_) return;
    setErrorText(L"");
    price_ = p;
    if (!entered(p)) return;
    const bool ok = derivePriceMove(p, amount_, total_);
    notify(PRICE);
    // Set after the notification, so the complaint is the last thing the edit leaves.
    if (!ok) setErrorText(kValueOutOfRange);
}

void SpotOrderEditorTrigger::setTotal(double t) {
    bool ok = true;
    if (t != total_) {
        setErrorText(L"");
        total_ = t;
        if (entered(price_)) {
            ok = derive(quotient(total_, price_), amount_);
            notify(TOTAL);
        }
        // The total is money, which limits a buy; a sell is limited by its coins, so its balance
        // is not looked at here.
        if (buySide() && !isBalanceEnough()) setErrorText(kBalanceNotEnough);
    }
    // Runs for an unchanged total too, because the price may have moved since. It divides afresh
    // instead of reading amount_: a total of 5 at price 1000 is 0.005 coins, below the BTC
    // minimum.
    if (entered(total_) && entered(price_)) checkMinimum(total_ / price_);
    if (!ok) setErrorText(kValueOutOfRange);
}

// Serves both sides after their own balance check. The total is not asked for, as price and amount
// describe the order.
std::wstring SpotOrderEditorTrigger::validateLimitEntries() {
    if (!entered(price_)) return failAt(2, L"请输入有效的价格");
    if (!entered(amount_)) return failAt(3, L"请输入有效的数量");
    const std::wstring minimum = minimumMessage(amount_);
    if (!minimum.empty()) return failAt(3, minimum);
    return std::wstring();
}

// ---- buy ----

SpotOrderEditorBuyTrigger::SpotOrderEditorBuyTrigger(double balance, double referencePrice)
    : SpotOrderEditorTrigger(Side::Buy, balance, referencePrice) {}

// Limit mode compares the total, any other mode the market value; both are money on this side.
bool SpotOrderEditorBuyTrigger::isBalanceEnough() const {
    return balance_ + EPSILON >= (triggerMode_ == LIMIT_MODE ? total_ : marketValue_);
}

void SpotOrderEditorBuyTrigger::setTriggerPrice(double price) {
    storeEntry(triggerPrice_, price);
    // In market mode the trigger price sets how many coins the money buys, so raising it can push
    // an accepted sum below the minimum: 15 buys 0.015 at 1000 but 0.0075 at 2000.
    if (triggerMode_ == MARKET_MODE && entered(triggerPrice_) && entered(marketValue_))
        checkMinimum(marketValue_ / triggerPrice_);
}

void SpotOrderEditorBuyTrigger::setAmount(double a) {
    setErrorText(L"");
    // Rounded before the comparison, so going from 1.23456 to 1.23459 counts as no change: both
    // are 1.2345 and no code is sent.
    a = floor4(a);
    bool ok = true;
    if (a != amount_) {
        amount_ = a;
        if (entered(price_)) {
            ok = deriveTotalFromAmount();
            notify(AMOUNT);
        }
    }
    if (entered(amount_)) checkMinimum(amount_);
    if (!ok) setErrorText(kValueOutOfRange);
}

void SpotOrderEditorBuyTrigger::setMarketTotal(double money) {
    setErrorText(L"");
    if (money != marketValue_) {
        marketValue_ = money;
        notify(TOTAL);
    }
    if (entered(triggerPrice_) && entered(marketValue_)) checkMinimum(marketValue_ / triggerPrice_);
}

// Field numbers for failAt: 1 trigger price, 2 price, 3 amount, 4 total, 5 market value. The sell
// side uses the same numbers but reports a balance shortfall in limit mode at 3, since it is coins
// that run short.
std::wstring SpotOrderEditorBuyTrigger::validate() {
    if (!entered(triggerPrice_)) return failAt(1, L"请输入有效的触发价格");
    if (triggerPrice_ > 10000000000.0) return failAt(1, L"触发价格不能大于10000000000");
    if (triggerMode_ == LIMIT_MODE) {
        // Tested before the entries, so a total above the balance is reported even when price or
        // amount is missing.
        if (entered(total_) && balance_ + EPSILON < total_) return failAt(4, kBalanceNotEnough);
        return validateLimitEntries();
    }
    if (triggerMode_ == MARKET_MODE) {
        // No tolerance here: money above the balance by any amount is refused.
        if (entered(marketValue_) && balance_ < marketValue_) return failAt(5, kBalanceNotEnough);
        if (!entered(marketValue_)) return failAt(5, L"请输入有效的买入金额");
        // The trigger price was required above, so the divisor is not zero.
        const std::wstring minimum = minimumMessage(marketValue_ / triggerPrice_);
        if (!minimum.empty()) return failAt(5, minimum);
    }
    return std::wstring();
}

// ---- sell ----

SpotOrderEditorSellTrigger::SpotOrderEditorSellTrigger(double balance, double referencePrice)
    : SpotOrderEditorTrigger(Side::Sell, balance, referencePrice) {}

bool SpotOrderEditorSellTrigger::isBalanceEnough() const {
    return balance_ + EPSILON >= (triggerMode_ == LIMIT_MODE ? amount_ : marketValue_);
}

// No minimum check follows, as a sell's market value is already in coins and does not depend on
// the trigger price.
void SpotOrderEditorSellTrigger::setTriggerPrice(double price) {
    if (price != triggerPrice_) triggerPrice_ = price;
    setErrorText(L"");
}

// The amount is kept as given, without the rounding to 4 places that the buy side does.
void SpotOrderEditorSellTrigger::setAmount(double a) {
    bool ok = true;
    if (a != amount_) {
        setErrorText(L"");
        amount_ = a;
        if (entered(price_)) {
            ok = deriveTotalFromAmount();
            notify(AMOUNT);
        }
        if (!isBalanceEnough()) setErrorText(kBalanceNotEnough);
    }
    // Also runs when the amount is unchanged. A minimum complaint comes after the balance one, and
    // an out-of-range total after both.
    if (entered(amount_)) checkMinimum(amount_);
    if (!ok) setErrorText(kValueOutOfRange);
}

void SpotOrderEditorSellTrigger::setMarketAmount(double amount) {
    if (amount != marketValue_) {
        setErrorText(L"");
        marketValue_ = amount;
        notify(AMOUNT);
    }
    if (entered(marketValue_)) checkMinimum(marketValue_);
}

std::wstring SpotOrderEditorSellTrigger::validate() {
    if (!entered(triggerPrice_)) return failAt(1, L"请输入有效的触发价格");
    if (triggerMode_ == LIMIT_MODE) {
        if (entered(amount_) && balance_ + EPSILON < amount_) return failAt(3, kBalanceNotEnough);
        return validateLimitEntries();
    }
    if (triggerMode_ == MARKET_MODE) {
        if (entered(marketValue_) && balance_ + EPSILON < marketValue_)
            return failAt(5, kBalanceNotEnough);
        if (!entered(marketValue_)) return failAt(5, L"请输入有效的卖出数量");
        // Compared directly, without dividing by the trigger price as a buy does: 0.005 BTC fails
        // whatever the price.
        const std::wstring minimum = minimumMessage(marketValue_);
        if (!minimum.empty()) return failAt(5, minimum);
    }
    return std::wstring();
}

}  // namespace NData
}  // namespace Velmor
