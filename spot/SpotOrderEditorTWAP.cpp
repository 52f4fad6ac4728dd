/*
 * Stores and checks the entries of a time-sliced order. The setters keep what they are given and
 * complain at once about a figure outside its range, while the validate methods go through the
 * form in field order and return the first failure. Buy and sell check their own quantity, order
 * cap and price limit, and share the steps for sweep and interval. Those shared steps return an
 * empty string on success, which is the signal to go on.
 */
#include "spot/SpotOrderEditorTWAP.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderEditorTWAP);
VELMOR_DEFINE_CLASS_ID(SpotOrderEditorBuyTWAP);
VELMOR_DEFINE_CLASS_ID(SpotOrderEditorSellTWAP);

namespace {
const wchar_t* const kSweepRange = L"扫单范围应在0%-5%之间";
const wchar_t* const kSweepRatio = L"扫单比例应在0.1%-100%之间";
const wchar_t* const kInterval = L"委托间隔应在1-600之间";
const wchar_t* const kBuyCap = L"单笔委托上限应在1000-10000之间";
}  // namespace

SpotOrderEditorTWAP::SpotOrderEditorTWAP(Side side, double balance, double referencePrice)
    : SpotOrderEditorBase(side, normaliseBalance(balance), normaliseReference(referencePrice),
                          SPOT_ORDER_TWAP) {}

// Leaves the kind alone and sends nothing; reset notifies after calling it, setOrderType does not.
void SpotOrderEditorTWAP::clearEntries() {
    quantity_ = sweepRange_ = sweepRatio_ = singleOrderCap_ = priceLimit_ = orderInterval_ = 0;
    errorField_ = 0;
}

void SpotOrderEditorTWAP::setOrderType(int orderType) {
    if (orderType == orderType_) return;
    orderType_ = orderType;
    clearEntries();
}

void SpotOrderEditorTWAP::reset() {
    clearEntries();
    orderType_ = SPOT_ORDER_TWAP;
    notify(RESET);
}

void SpotOrderEditorTWAP::setSweepRange(double percent) {
    storeEntry(sweepRange_, percent);
    // Only the upper bound is judged while editing; validateSweep also refuses a range below
    // EPSILON.
    if (percent > 5) complain(kSweepRange);
}

void SpotOrderEditorTWAP::setSweepRatio(double percent) {
    storeEntry(sweepRatio_, percent);
    // The entered test keeps an emptied field quiet, as 0 would otherwise fail the 0.1 bound.
    if (entered(percent) && (percent < 0.1 || percent > 100)) complain(kSweepRatio);
}

// There is no range to check, so the error text is cleared on every call, even when the price is
// unchanged.
void SpotOrderEditorTWAP::setPriceLimit(double price) {
    if (price != priceLimit_) priceLimit_ = price;
    setErrorText(L"");
}

void SpotOrderEditorTWAP::setOrderInterval(double seconds) {
    storeEntry(orderInterval_, seconds);
    if (entered(seconds) && !intervalInRange(seconds)) complain(kInterval);
}

std::wstring SpotOrderEditorTWAP::validateSweep() {
    if (sweepRange_ < EPSILON) return failAt(2, L"请输入有效的扫单范围");
    if (sweepRange_ > 5) return failAt(2, kSweepRange);
    if (sweepRatio_ < EPSILON) return failAt(3, L"请输入有效的扫单比例");
    if (sweepRatio_ < 0.1 || sweepRatio_ > 100) return failAt(3, kSweepRatio);
    return std::wstring();
}

// The last step on both sides: validate returns its result directly, so an empty string from here
// means the whole form passed. Both ends count: 1 and 600 pass, 0.5 and 601 fail.
std::wstring SpotOrderEditorTWAP::validateInterval() {
    if (orderInterval_ < EPSILON) return failAt(6, L"请输入有效的委托间隔");
    if (!intervalInRange(orderInterval_)) return failAt(6, kInterval);
    return std::wstring();
}

// ---- buy ----

SpotOrderEditorBuyTWAP::SpotOrderEditorBuyTWAP(double balance, double referencePrice)
    : SpotOrderEditorTWAP(Side::Buy, balance, referencePrice) {}

void SpotOrderEditorBuyTWAP::setTotal(double money) {
    storeEntry(quantity_, money);
    if (balance_ + EPSILON < money) complain(kBalanceNotEnough);
}

void SpotOrderEditorBuyTWAP::setSingleOrderCap(double money) {
    storeEntry(singleOrderCap_, money);
    if (entered(money) && (money < 1000 || money > 10000)) complain(kBuyCap);
}

std::wstring SpotOrderEditorBuyTWAP::validate() {
    // The balance comes before the minimum: with a balance of 50, a total of 80 is reported as not
    // covered, not as below 100.
    if (entered(quantity_) && balance_ + EPSILON < quantity_) return failAt(1, kBalanceNotEnough);
    if (quantity_ < EPSILON) return failAt(1, L"请输入有效的买入金额");
    if (quantity_ < 100) return failAt(1, L"买入金额不能小于100");
    std::wstring step = validateSweep();
    // A failed shared step has already gone through failAt with its field, so its text is passed
    // on unchanged.
    if (!step.empty()) return step;
    if (singleOrderCap_ < EPSILON) return failAt(4, L"请输入有效的单笔委托上限");
    if (singleOrderCap_ < 1000 || singleOrderCap_ > 10000) return failAt(4, kBuyCap);
    // The limit only has to be present; it is not compared with the reference price.
    if (priceLimit_ < EPSILON) return failAt(5, L"请输入有效的最高价格");
    return validateInterval();
}

// ---- sell ----

SpotOrderEditorSellTWAP::SpotOrderEditorSellTWAP(double balance, double referencePrice)
    : SpotOrderEditorTWAP(Side::Sell, balance, referencePrice) {}

void SpotOrderEditorSellTWAP::setAmount(double amount) {
    storeEntry(quantity_, amount);
    // There is no entered test here, so clearing the field to 0 shows the minimum message, unlike
    // the cap and interval setters. For BTC with a balance of 5, 6 gives the balance message and
    // 0.005 the minimum.
    if (balance_ + EPSILON < amount)
        complain(kBalanceNotEnough);
    else if (amount < minimum())
        complain(L"卖出数量不能少于" + limitText(minimum()));
}

// The bounds depend on the coin and include both ends: for BTC 0.1 passes and 0.05 fails, while
// for LTC 10 passes and 5 fails. Other coins have no bounds, so validate merely requires an entry.
std::wstring SpotOrderEditorSellTWAP::capMessage(double coins) const {
    if (coin == "BTC" && (coins < 0.1 || coins > 10)) return L"单笔委托上限应在0.1-10之间";
    if (coin == "LTC" && (coins < 10 || coins > 1000)) return L"单笔委托上限应在10-1000之间";
    return std::wstring();
}

void SpotOrderEditorSellTWAP::setSingleOrderCap(double coins) {
    storeEntry(singleOrderCap_, coins);
    if (entered(coins)) complain(capMessage(coins));
}

std::wstring SpotOrderEditorSellTWAP::validate() {
    if (quantity_ < EPSILON) return failAt(1, L"请输入有效的卖出数量");
    if (balance_ + EPSILON < quantity_) return failAt(1, kBalanceNotEnough);
    if (quantity_ < minimum()) return failAt(1, L"卖出数量不能少于" + limitText(minimum()));
    std::wstring step = validateSweep();
    if (!step.empty()) return step;
    if (singleOrderCap_ < EPSILON) return failAt(4, L"请输入有效的单笔委托上限");
    const std::wstring cap = capMessage(singleOrderCap_);
    if (!cap.empty()) return failAt(4, cap);
    if (priceLimit_ < EPSILON) return failAt(5, L"请输入有效的最低价格");
    return validateInterval();
}

}  // namespace NData
}  // namespace Velmor
