/*
 * Keeps price, amount, total and percent of a sell order in step. A setter stores its own figure,
 * derives the others from it, and hands the outcome to endEdit, which notifies and then complains.
 * Without a price a limit form cannot link amount and total, so those steps wait until a price is
 * entered.
 */
#include "spot/SpotOrderEditorSell.h"

#include <algorithm>
#include <cmath>

#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderEditorSell);

SpotOrderEditorSell::SpotOrderEditorSell(double balance, double referencePrice)
    : SpotOrderEditorPlain(Side::Sell, balance, referencePrice) {}

bool SpotOrderEditorSell::isBalanceEnough() const { return balance_ + EPSILON >= amount_; }

void SpotOrderEditorSell::setAmount(double a) {
    if (a == amount_) return;
    setErrorText(L"");
    amount_ = a;
    bool ok = true;
    bool changed = false;
    if (isMarket()) {
        percent_ = percentOf(amount_, balance_);
        changed = true;
    } else if (entered(price_)) {
        // Price 100 and amount 2 give a total of 200.
        ok = derive(product(a, price_), total_);
        percent_ = percentOf(amount_, balance_);
        changed = true;
    }
    // In a limit form without a price nothing was derived, so no code is sent, yet the balance is
    // still checked.
    endEdit(changed, AMOUNT, !ok, true);
}

void SpotOrderEditorSell::setTotal(double t) {
    if (t == total_) return;
    setErrorText(L"");
    total_ = t;
    if (!entered(price_)) return;
    // The reverse of setAmount: a total of 200 at price 100 gives 2 coins. The balance is not
    // checked during this edit; validate refuses an amount it does not cover.
    const bool ok = derive(quotient(t, price_), amount_);
    percent_ = percentOf(amount_, balance_);
    endEdit(true, TOTAL, !ok, false);
}

void SpotOrderEditorSell::setPrice(double p) {
    if (p == price_) return;
    setErrorText(L"");
    price_ = p;
    if (!entered(p)) return;
    const bool ok = derivePriceMove(p, amount_, total_);
    percent_ = percentOf(amount_, balance_);
    endEdit(true, PRICE, !ok, false);
}

void SpotOrderEditorSell::setPercent(int n) {
    if (n == percent_) return;
    setErrorText(L"");
    percent_ = n;
    amount_ = share(balance_, n);
    bool ok = true;
    if (entered(price_)) ok = derive(product(amount_, price_), total_);
    endEdit(true, PERCENT, !ok, false);
}

// No shortcut for equal values, so a repeated click derives and notifies again.
void SpotOrderEditorSell::setPriceAndAmount(double p, double a) {
    price_ = p;
    // Capped first, then rounded down, so the result cannot exceed the balance: 5 coins against
    // 1.23456 become 1.2345.
    amount_ = floor4(std::min(a, balance_));
    setErrorText(L"");
    bool ok = true;
    if (!isMarket()) {
        if (!entered(p)) return;
        double t;
        ok = derive(product(amount_, p), t);
        // Rounded down as well: 1.2345 coins at 10.01 make 12.357345, kept as 12.357.
        total_ = Util::floorToDecimals(t, 3);
    }
    percent_ = percentOf(amount_, balance_);
    endEdit(true, PRICE_AND_AMOUNT, !ok, false);
}

std::wstring SpotOrderEditorSell::validate() {
    // Cleared first so that a form that passes does not keep the field of an earlier failure.
    errorField_ = 0;
    if (isMarket()) {
        // The coins go out at 4 places, as a limit order's do.
        if (!entered(floor4(amount_))) return failAt(2, L"请输入有效的数量");
        return std::wstring();
    }
    if (!entered(price_)) return failAt(1, L"请输入有效的价格");
    // The amount goes out at 4 places: one that comes to 0 there would send an order of 0.
    if (!entered(floor4(amount_))) return failAt(2, L"请输入有效的数量");
    if (amount_ > balance_ + EPSILON) return failAt(2, kBalanceNotEnough);
    return std::wstring();
}

}  // namespace NData
}  // namespace Velmor
