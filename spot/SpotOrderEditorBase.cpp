/*
 * Keeps a form's balance, reference price and converted balance in step, and supplies the rounding
 * and range arithmetic for derived values. The setters return early when nothing moved; otherwise
 * they store, recompute and only then notify, because listeners run inside the call and must read
 * finished state.
 */
#include "spot/SpotOrderEditorBase.h"

#include <algorithm>
#include <cmath>

#include "core/StringUtil.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderEditorBase);

const wchar_t* const kBalanceNotEnough = L"您的余额不足";
const wchar_t* const kValueOutOfRange = L"数值超出范围";

SpotOrderEditorBase::SpotOrderEditorBase(Side side, double balance, double referencePrice,
                                         int orderType)
    : balance_(balance), referencePrice_(referencePrice), orderType_(orderType), side_(side) {
    VELMOR_DCHECK_UI_THREAD();
    updateConvertedBalance();
}

// Buying with 1000 at a price of 300 converts to 3.33333333 coins; selling 2 coins at 300 converts
// to 600.
void SpotOrderEditorBase::updateConvertedBalance() {
    convertedBalance_ = buySide() ? quotient(balance_, referencePrice_) : product(balance_, referencePrice_);
}

void SpotOrderEditorBase::setReferencePrice(double r) {
    r = normaliseReference(r);
    if (!(std::fabs(r - referencePrice_) > EPSILON)) return;
    referencePrice_ = r;
    updateConvertedBalance();
    notify(REFERENCE_PRICE);
}

void SpotOrderEditorBase::setBalance(double b, double r) {
    b = normaliseBalance(b);
    r = normaliseReference(r);
    // With the balance unmoved, only the price path runs: onBalanceMoved is skipped and at most
    // REFERENCE_PRICE is sent.
    if (!(std::fabs(b - balance_) > EPSILON)) {
        setReferencePrice(r);
        return;
    }
    balance_ = b;
    referencePrice_ = r;
    updateConvertedBalance();
    // The hook comes before the signal so that listeners already see what it changed. BALANCE is
    // the one signal for both new values, so its listeners must read the converted balance again
    // too.
    onBalanceMoved();
    notify(BALANCE);
}

void SpotOrderEditorBase::setErrorText(const std::wstring& text) {
    if (text == errorText_) return;
    errorText_ = text;
    notify(ERROR_TEXT);
}

void SpotOrderEditorBase::setNeedTradePassword(bool flag) {
    if (flag == needTradePassword_) return;
    needTradePassword_ = flag;
    notify(TRADE_PASSWORD);
}

// The program's one floor: a typed 0.29 (2899.9999999999995 ten-thousandths in binary) stays
// 0.29, and a balance of 1999.99999999 fills 1999.9999, never the 2000 it does not hold.
double SpotOrderEditorBase::floor4(double v) { return Util::floorToDecimals(v, 4); }

double SpotOrderEditorBase::quotient(double a, double b) { return Util::floorMulDiv(a, 1, b, 8); }
double SpotOrderEditorBase::product(double a, double b) { return Util::floorMulDiv(a, b, 1, 8); }
double SpotOrderEditorBase::share(double a, int percent) { return Util::floorMulDiv(a, percent, 100, 8); }

// The negated test also sends a NaN into the refusal, as comparisons with it are false. A result
// of 0 is raised to exactly 1e-8, which entered() still counts as not entered.
bool SpotOrderEditorBase::derive(double x, double& out) {
    if (!(x <= LIMIT)) {
        out = 0;
        return false;
    }
    out = x < EPSILON ? EPSILON : x;
    return true;
}

// The price must be an entered one, since it may be the divisor. With amount 5, total 100 and a
// new price of 25, a buy keeps 100 and gets amount 4, while a sell keeps 5 and gets total 125.
// With neither value entered, nothing changes and the result is true.
bool SpotOrderEditorBase::derivePriceMove(double price, double& amount, double& total) const {
    const bool totalAnchors = buySide();
    if (entered(totalAnchors ? total : amount))
        return totalAnchors ? derive(quotient(total, price), amount) : derive(product(amount, price), total);
    if (entered(totalAnchors ? amount : total))
        return totalAnchors ? derive(product(amount, price), total) : derive(quotient(total, price), amount);
    return true;
}

int SpotOrderEditorBase::percentOf(double base, double balance) {
    const double b = balance > EPSILON ? balance : 1.0;
    // 336 on a balance of 1000 gives 33.6 + 0.5, cut to 34. The range checks come before the cast
    // because converting a double that does not fit an int is undefined.
    const double p = std::trunc(base / b * 100.0 + 0.5);
    if (p > 100.0) return 100;
    if (!(p >= 0.0)) return 0;  // below 0, or not a number
    return static_cast<int>(p);
}

std::wstring SpotOrderEditorBase::limitText(double v) { return Util::doubleToWString(v, 2, true); }

}  // namespace NData
}  // namespace Velmor
