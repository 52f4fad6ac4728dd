/*
 * Keeps the price, amount, total and slider position of a plain buy form consistent. A setter
 * clears the old complaint, stores its entry, derives what depends on it and hands endEdit the
 * change code and whether a derived value was refused. Clearing has to come first, or it would
 * wipe a complaint raised by the same edit.
 */
#include "spot/SpotOrderEditorBuy.h"

#include <algorithm>
#include <cmath>

#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderEditorBuy);

SpotOrderEditorBuy::SpotOrderEditorBuy(double balance, double referencePrice)
    : SpotOrderEditorPlain(Side::Buy, balance, referencePrice) {}

bool SpotOrderEditorBuy::isBalanceEnough() const { return balance_ + EPSILON >= total_; }

void SpotOrderEditorBuy::setAmount(double a) {
    // Rounding before the comparison makes 1.23456 typed over 1.2345 no change at all.
    a = floor4(a);
    if (a == amount_) return;
    setErrorText(L"");
    amount_ = a;
    // Without a price the amount is only stored; setPrice derives the total from it later,
    // provided no total is entered by then.
    if (!entered(price_)) return;
    const bool ok = derive(product(amount_, price_), total_);
    percent_ = percentOf(total_, balance_);
    endEdit(true, AMOUNT, !ok, false);
}

void SpotOrderEditorBuy::setTotal(double t) {
    if (t == total_) return;
    setErrorText(L"");
    total_ = t;
    bool ok = true;
    bool changed = false;
    if (isMarket()) {
        percent_ = percentOf(total_, balance_);
        changed = true;
    } else if (entered(price_)) {
        // A total of 100 at a price of 30 gives 3.33333333 here; only validate looks at the amount
        // cut to 4 places.
        ok = derive(quotient(t, price_), amount_);
        percent_ = percentOf(total_, balance_);
        changed = true;
    }
    endEdit(changed, TOTAL, !ok, true);
}

void SpotOrderEditorBuy::setPrice(double p) {
    if (p == price_) return;
    setErrorText(L"");
    price_ = p;
    // Clearing the price leaves amount, total and percent as they were.
    if (!entered(p)) return;
    const bool ok = derivePriceMove(p, amount_, total_);
    percent_ = percentOf(total_, balance_);
    endEdit(true, PRICE, !ok, false);
}

void SpotOrderEditorBuy::setPercent(int n) {
    if (n == percent_) return;
    setErrorText(L"");
    // The position is kept as given, not worked back from the total. 25 on a balance of 200 makes
    // the total 50, and at a price of 20 the amount 2.5.
    percent_ = n;
    total_ = share(balance_, n);
    bool ok = true;
    if (entered(price_)) ok = derive(quotient(total_, price_), amount_);
    endEdit(true, PERCENT, !ok, false);
}

void SpotOrderEditorBuy::setPriceAndAmount(double p, double a) {
    price_ = p;
    double cap;
    // With a balance of 100, a click on 5 at price 30 is capped to 3.33333333; the total,
    // 99.9999999, is then cut to 99.999. The total must follow the capped amount. If the cap
    // itself is refused, the clicked amount stands.
    if (entered(a) && entered(p) && derive(quotient(balance_, p), cap))
        amount_ = std::min(a, cap);
    else
        amount_ = a;
    setErrorText(L"");
    if (!entered(p)) return;
    double t;
    const bool ok = derive(product(amount_, p), t);
    total_ = Util::floorToDecimals(t, 3);
    percent_ = percentOf(total_, balance_);
    endEdit(true, PRICE_AND_AMOUNT, !ok, false);
}

// The first failing check wins, and errorField_ names its entry: 1 price, 2 amount, 3 total.
std::wstring SpotOrderEditorBuy::validate() {
    errorField_ = 0;
    if (isMarket()) {
        // The money goes out at its places: a slider's share of a balance smaller than a fen
        // comes to 0 there, which the edit shows as nothing and a fresh form refuses too.
        if (!entered(Util::floorToDecimals(total_, MONEY_DECIMALS))) return failAt(3, L"请输入有效的金额");
        return std::wstring();
    }
    if (!entered(price_)) return failAt(1, L"请输入有效的价格");
    // The amount goes out at 4 places: one that comes to 0 there would send an order of 0.
    if (!entered(floor4(amount_))) return failAt(2, L"请输入有效的数量");
    if (balance_ + EPSILON < total_) return failAt(3, kBalanceNotEnough);
    return std::wstring();
}

}  // namespace NData
}  // namespace Velmor
