/*
 * Holds the three entries of a trail order form and checks them at two points. The quantity
 * setters keep a new value even when they complain about it, while validate() goes through the
 * entries in a fixed order and stops at the first failure, returning an empty text when all pass.
 * Both sides share quantity_, which is money in the buy form and coins in the sell form, and both
 * end up in the same ratio and trigger checks.
 */
#include "spot/SpotOrderTrailEditor.h"

#include <charconv>
#include <cmath>

#include "core/NumberText.h"
#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderTrailEditor);
VELMOR_DEFINE_CLASS_ID(SpotOrderTrailEditorBuy);
VELMOR_DEFINE_CLASS_ID(SpotOrderTrailEditorSell);

namespace {

// The coin quantity as the form shows it: printed with 4 decimals and read back.
double roundedAsShown(double q) {
    const std::string text = Util::doubleToString(q, 4, false);
    return Util::leadingDoubleOr0(text);
}

}  // namespace

SpotOrderTrailEditor::SpotOrderTrailEditor(Side side, double balance, double referencePrice)
    : SpotOrderEditorBase(side, normaliseBalance(balance), normaliseReference(referencePrice),
                          SPOT_ORDER_TRAIL) {}

// Neither touches the error text nor notifies; setOrderType and reset send their own notification
// once the entries are cleared.
void SpotOrderTrailEditor::clearEntries() {
    quantity_ = 0;
    callbackRatio_ = 0;
    triggerPrice_ = 0;
}

void SpotOrderTrailEditor::setOrderType(int orderType) {
    if (orderType == orderType_) return;
    clearEntries();
    notify(ORDER_TYPE);
}

void SpotOrderTrailEditor::reset() {
    clearEntries();
    orderType_ = SPOT_ORDER_TRAIL;
    errorField_ = 0;
    notify(RESET);
}

void SpotOrderTrailEditor::setCallbackRatio(double percent) {
    storeEntry(callbackRatio_, percent);
    if (entered(percent) && (percent < 0.01 || percent > 99.99))
        complain(L"回调幅度应在0.01%-99.99%之间");
}

void SpotOrderTrailEditor::setTriggerPrice(double price) {
    if (price != triggerPrice_) triggerPrice_ = price;
    setErrorText(L"");
}

// The number given to failAt names the entry at fault: 1 the quantity, 2 the ratio, 3 the trigger
// price. A ratio still at 0 is refused by the lower limit.
std::wstring SpotOrderTrailEditor::validateRatioAndTrigger() {
    if (callbackRatio_ < 0.01) return failAt(2, L"回调幅度不能小于0.01%");
    if (callbackRatio_ > 99.99) return failAt(2, L"回调幅度不能大于99.99%");
    if (!entered(triggerPrice_)) return failAt(3, L"请输入有效的触发价格");
    return std::wstring();
}

// ---- buy ----

SpotOrderTrailEditorBuy::SpotOrderTrailEditorBuy(double balance, double referencePrice)
    : SpotOrderTrailEditor(Side::Buy, balance, referencePrice) {}

void SpotOrderTrailEditorBuy::setTotal(double money) {
    setErrorText(L"");
    if (money != quantity_) {
        quantity_ = money;
        notify(TOTAL);
    }
    // EPSILON absorbs rounding noise, so spending exactly the whole balance raises no complaint.
    if (balance_ + EPSILON < quantity_) complain(kBalanceNotEnough);
}

std::wstring SpotOrderTrailEditorBuy::validate() {
    if (!entered(quantity_)) return failAt(1, L"请输入有效的购买金额");
    if (balance_ + EPSILON < quantity_) return failAt(1, kBalanceNotEnough);
    const std::wstring common = validateRatioAndTrigger();
    if (!common.empty()) return common;
    // With a trigger of 2000 and a ratio of 5 the highest price is 2100; 20 of money then buys
    // about 0.0095 coins, under the BTC minimum of 0.01, and is refused. The test on the trigger
    // keeps the divisor away from zero.
    if (std::fabs(triggerPrice_) > 1e-10 && (coin == "BTC" || coin == "LTC")) {
        const double highest = (callbackRatio_ / 100 + 1) * triggerPrice_;
        if (roundedAsShown(quantity_ / highest) < minimum())
            return failAt(1, L"买入数量不能少于" + limitText(minimum()) + unit());
    }
    return std::wstring();
}

// ---- sell ----

SpotOrderTrailEditorSell::SpotOrderTrailEditorSell(double balance, double referencePrice)
    : SpotOrderTrailEditor(Side::Sell, balance, referencePrice) {}

void SpotOrderTrailEditorSell::setAmount(double amount) {
    setErrorText(L"");
    if (amount != quantity_) {
        quantity_ = amount;
        notify(TOTAL);
    }
    if (balance_ + EPSILON < quantity_)
        complain(kBalanceNotEnough);
    else if (quantity_ < minimum())
        complain(L"卖出数量不能少于" + limitText(minimum()) + unit());
}

std::wstring SpotOrderTrailEditorSell::validate() {
    if (!entered(quantity_)) return failAt(1, L"请输入有效的卖出数量");
    // The minimum comes before the balance here, the reverse of setAmount, so a BTC or LTC amount
    // that fails both gets the minimum message.
    if ((coin == "BTC" || coin == "LTC") && quantity_ < minimum())
        return failAt(1, L"卖出数量不能少于" + limitText(minimum()) + unit());
    if (balance_ + EPSILON < quantity_) return failAt(1, kBalanceNotEnough);
    return validateRatioAndTrigger();
}

}  // namespace NData
}  // namespace Velmor
