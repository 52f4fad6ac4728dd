/*
 * Holds the entries of the buy and sell iceberg forms and judges them twice: some setters complain
 * right after storing a value, and validate checks the whole form again before sending. quantity_
 * is money on the buy side and coins on the sell side, so either is compared with balance_
 * directly, without a conversion.
 */
#include "spot/SpotOrderEditorIceberg.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderEditorIceberg);
VELMOR_DEFINE_CLASS_ID(SpotOrderEditorBuyIceberg);
VELMOR_DEFINE_CLASS_ID(SpotOrderEditorSellIceberg);

namespace {
const wchar_t* const kDepthRange = L"委托深度范围应在0%-0.5%之间";
}

// The balance is 0 until setBalance is called, so validate refuses any quantity before that.
SpotOrderEditorIceberg::SpotOrderEditorIceberg(Side side, int orderType)
    : SpotOrderEditorBase(side, 0, 1, orderType) {}

void SpotOrderEditorIceberg::clearEntries() {
    quantity_ = 0;
    singleAverage_ = 0;
    // 0 is a depth that validateAverageAndDepth accepts, so an empty entry needs a marker of its
    // own.
    depthRange_ = DEPTH_NOT_ENTERED;
    priceLimit_ = 0;
    errorField_ = 0;
}

// The buy form starts as SPOT_ORDER_ICEBERG and ignores a call with that kind; the sell form
// starts at -1, so the same call clears it and notifies.
void SpotOrderEditorIceberg::setOrderType(int orderType) {
    if (orderType == orderType_) return;
    clearEntries();
    orderType_ = orderType;
    notify(ORDER_TYPE);
}

void SpotOrderEditorIceberg::reset() {
    clearEntries();
    orderType_ = SPOT_ORDER_ICEBERG;
    notify(RESET);
}

void SpotOrderEditorIceberg::setSingleAverage(double value) { storeEntry(singleAverage_, value); }

void SpotOrderEditorIceberg::setDepthRange(double percent) {
    storeEntry(depthRange_, percent);
    // The value is in percent, so 0.5 passes and 0.51 complains, though it stays stored. A
    // negative depth is reported only by validate, as not entered.
    if (percent > 0.5) complain(kDepthRange);
}

void SpotOrderEditorIceberg::setPriceLimit(double price) { storeEntry(priceLimit_, price); }

// Covers fields 2 and 3. Both sides check the quantity (1) before it and the price limit (4) after
// it, so complaints come in field order.
std::wstring SpotOrderEditorIceberg::validateAverageAndDepth() {
    if (singleAverage_ < EPSILON) return failAt(2, L"请输入有效的单笔均值");
    if (depthRange_ < 0) return failAt(3, L"请输入有效的委托深度");
    if (depthRange_ > 0.5) return failAt(3, kDepthRange);
    return std::wstring();
}

// ---- buy ----

SpotOrderEditorBuyIceberg::SpotOrderEditorBuyIceberg()
    : SpotOrderEditorIceberg(Side::Buy, SPOT_ORDER_ICEBERG) {}

void SpotOrderEditorBuyIceberg::setTotal(double money) {
    storeEntry(quantity_, money);
    if (!entered(money)) return;
    // The minimum comes first: with a balance of 80, an entry of 90 is called too small, not
    // uncovered. validate keeps the same order, so both name the same problem.
    if (money < 100)
        complain(L"买入金额不能小于100");
    else if (balance_ + EPSILON < money)
        complain(kBalanceNotEnough);
}

std::wstring SpotOrderEditorBuyIceberg::validate() {
    if (quantity_ < EPSILON) return failAt(1, L"请输入有效的买入金额");
    if (quantity_ < 100) return failAt(1, L"买入金额不能小于100");
    if (balance_ + EPSILON < quantity_) return failAt(1, kBalanceNotEnough);
    const std::wstring common = validateAverageAndDepth();
    if (!common.empty()) return common;
    if (priceLimit_ < EPSILON) return failAt(4, L"请输入有效的最高价格");
    return std::wstring();
}

// ---- sell ----

SpotOrderEditorSellIceberg::SpotOrderEditorSellIceberg() : SpotOrderEditorIceberg(Side::Sell, -1) {}

void SpotOrderEditorSellIceberg::setAmount(double amount) {
    storeEntry(quantity_, amount);
    if (!entered(amount)) return;
    // Here the balance comes first: with a minimum of 0.01 and a balance of 0.005, an entry of
    // 0.008 draws the balance complaint.
    if (balance_ + EPSILON < amount)
        complain(kBalanceNotEnough);
    else if (amount < minimum())
        complain(L"卖出数量不能少于" + limitText(minimum()));
}

std::wstring SpotOrderEditorSellIceberg::validate() {
    if (quantity_ < EPSILON) return failAt(1, L"请输入有效的卖出数量");
    if (balance_ + EPSILON < quantity_) return failAt(1, kBalanceNotEnough);
    if (quantity_ < minimum()) return failAt(1, L"卖出数量不能少于" + limitText(minimum()));
    const std::wstring common = validateAverageAndDepth();
    if (!common.empty()) return common;
    // The limit is the lowest acceptable price for a sell, where the buy form asks for the
    // highest.
    if (priceLimit_ < EPSILON) return failAt(4, L"请输入有效的最低价格");
    return std::wstring();
}

}  // namespace NData
}  // namespace Velmor
