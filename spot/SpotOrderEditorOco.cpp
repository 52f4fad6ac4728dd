/*
 * Keeps the entries of a one-cancels-the-other order and checks them twice. The setters store a
 * value first and then complain about limits that can be judged on that value alone, so a refused
 * figure stays in the form. The validate methods repeat those limits and add the rules between
 * entries: the triggers against the reference price and against each other. They stop at the first
 * failure and return its text, or an empty string when the form passes. Buy and sell share the
 * storage and mirror each other's trigger rules.
 */
#include "spot/SpotOrderEditorOco.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotOrderEditorOco);
VELMOR_DEFINE_CLASS_ID(SpotOrderEditorBuyOco);
VELMOR_DEFINE_CLASS_ID(SpotOrderEditorSellOco);

namespace {
// Prefixes without the figure: tooHighText appends MAX_PRICE, so the text follows the constant
// when the limit changes.
const wchar_t* const kTakeProfitTrigger = L"止盈触发价不能大于";
const wchar_t* const kTakeProfitPrice = L"止盈委托价不能大于";
const wchar_t* const kStopLossTrigger = L"止损触发价不能大于";
const wchar_t* const kStopLossPrice = L"止损委托价不能大于";
}  // namespace

// The form is built without market data: it hands the base 0 as balance and 1 as reference price.
SpotOrderEditorOco::SpotOrderEditorOco(Side side, int orderType)
    : SpotOrderEditorBase(side, 0, 1, orderType) {}

// Neither the kind nor any notification is touched here; the callers set the kind and notify once
// the entries are cleared.
void SpotOrderEditorOco::clearEntries() {
    quantity_ = takeProfitTriggerPrice_ = takeProfitPrice_ = 0;
    stopLossTriggerPrice_ = stopLossPrice_ = 0;
    errorField_ = 0;
}

void SpotOrderEditorOco::setOrderType(int orderType) {
    if (orderType == orderType_) return;
    clearEntries();
    orderType_ = orderType;
    notify(ORDER_TYPE);
}

// Unlike setOrderType this has no shortcut for an unchanged kind, so it clears and notifies even
// when the kind is already OCO.
void SpotOrderEditorOco::reset() {
    clearEntries();
    orderType_ = SPOT_ORDER_OCO;
    notify(RESET);
}

std::wstring SpotOrderEditorOco::tooHighText(const wchar_t* prefix) {
    return prefix + limitText(MAX_PRICE);
}

void SpotOrderEditorOco::setPrice(double& field, double price, const wchar_t* tooHigh) {
    storeEntry(field, price);
    if (price > MAX_PRICE) complain(tooHighText(tooHigh));
}

void SpotOrderEditorOco::setTakeProfitTriggerPrice(double p) {
    setPrice(takeProfitTriggerPrice_, p, kTakeProfitTrigger);
}
void SpotOrderEditorOco::setTakeProfitPrice(double p) { setPrice(takeProfitPrice_, p, kTakeProfitPrice); }
void SpotOrderEditorOco::setStopLossTriggerPrice(double p) {
    setPrice(stopLossTriggerPrice_, p, kStopLossTrigger);
}
void SpotOrderEditorOco::setStopLossPrice(double p) { setPrice(stopLossPrice_, p, kStopLossPrice); }

// ---- buy ----

SpotOrderEditorBuyOco::SpotOrderEditorBuyOco() : SpotOrderEditorOco(Side::Buy, SPOT_ORDER_OCO) {}

void SpotOrderEditorBuyOco::setTotal(double money) {
    storeEntry(quantity_, money);
    // An empty entry gets no complaint while editing; validate is what asks for it.
    if (!entered(money)) return;
    // The order picks the message: with a balance of 5000, 50 gives the minimum, and 2000000 gives
    // the balance message rather than the maximum.
    if (money < 100)
        complain(L"委托金额不能小于100");
    else if (balance_ + EPSILON < money)
        complain(kBalanceNotEnough);
    else if (money > 1000000)
        complain(L"委托金额不能大于1000000");
}

// The number given to failAt identifies the entry: 1 quantity, 2 and 3 take-profit trigger and
// order price, 4 and 5 stop-loss trigger and order price. The sell side uses the same numbers.
std::wstring SpotOrderEditorBuyOco::validate() {
    if (quantity_ < EPSILON) return failAt(1, L"请输入有效的委托金额");
    if (quantity_ < 100) return failAt(1, L"委托金额不能小于100");
    if (balance_ + EPSILON < quantity_) return failAt(1, kBalanceNotEnough);
    if (quantity_ > 1000000) return failAt(1, L"委托金额不能大于1000000");
    if (takeProfitTriggerPrice_ < EPSILON) return failAt(2, L"请输入有效的止盈触发价");
    if (takeProfitTriggerPrice_ > MAX_PRICE) return failAt(2, tooHighText(kTakeProfitTrigger));
    if (takeProfitTriggerPrice_ > referencePrice_) return failAt(2, L"止盈触发价需低于市价");
    if (takeProfitPrice_ < EPSILON) return failAt(3, L"请输入有效的止盈委托价");
    if (takeProfitPrice_ > MAX_PRICE) return failAt(3, tooHighText(kTakeProfitPrice));
    if (stopLossTriggerPrice_ < EPSILON) return failAt(4, L"请输入有效的止损触发价");
    if (stopLossTriggerPrice_ > MAX_PRICE) return failAt(4, tooHighText(kStopLossTrigger));
    if (stopLossTriggerPrice_ < referencePrice_) return failAt(4, L"止损触发价需高于市价");
    // The two market checks already leave take-profit <= reference <= stop-loss, so this catches
    // the case where they meet: with a reference of 500, triggers of 500 and 500 pass both checks
    // above and fail here.
    if (takeProfitTriggerPrice_ >= stopLossTriggerPrice_)
        return failAt(4, L"止损触发价需高于止盈触发价");
    if (stopLossPrice_ < EPSILON) return failAt(5, L"请输入有效的止损委托价");
    if (stopLossPrice_ > MAX_PRICE) return failAt(5, tooHighText(kStopLossPrice));
    return std::wstring();
}

// ---- sell ----

SpotOrderEditorSellOco::SpotOrderEditorSellOco() : SpotOrderEditorOco(Side::Sell, -1) {}

// Shared by setAmount and validate so both give the same text. An amount of 0 would come out as
// below the minimum, so both callers deal with an empty entry first.
std::wstring SpotOrderEditorSellOco::amountMessage() const {
    if (balance_ + EPSILON < quantity_) return kBalanceNotEnough;
    if (quantity_ < minimum()) return L"委托数量不能小于" + limitText(minimum());
    if (quantity_ > maximum()) return L"委托数量不能大于" + limitText(maximum());
    return std::wstring();
}

void SpotOrderEditorSellOco::setAmount(double amount) {
    storeEntry(quantity_, amount);
    if (entered(amount)) complain(amountMessage());
}

std::wstring SpotOrderEditorSellOco::validate() {
    if (quantity_ < EPSILON) return failAt(1, L"请输入有效的委托数量");
    const std::wstring amount = amountMessage();
    if (!amount.empty()) return failAt(1, amount);
    if (takeProfitTriggerPrice_ < EPSILON) return failAt(2, L"请输入有效的止盈触发价");
    // Mirror of the buy rule: at a reference of 500 a take-profit trigger of 550 passes and 450
    // fails; 500 itself passes.
    if (takeProfitTriggerPrice_ < referencePrice_) return failAt(2, L"止盈触发价需高于市价");
    if (takeProfitTriggerPrice_ > MAX_PRICE) return failAt(2, tooHighText(kTakeProfitTrigger));
    if (takeProfitPrice_ < EPSILON) return failAt(3, L"请输入有效的止盈委托价");
    if (takeProfitPrice_ > MAX_PRICE) return failAt(3, tooHighText(kTakeProfitPrice));
    if (stopLossTriggerPrice_ < EPSILON) return failAt(4, L"请输入有效的止损触发价");
    if (stopLossTriggerPrice_ > MAX_PRICE) return failAt(4, tooHighText(kStopLossTrigger));
    if (stopLossTriggerPrice_ > referencePrice_) return failAt(4, L"止损触发价需低于市价");
    if (takeProfitTriggerPrice_ <= stopLossTriggerPrice_)
        return failAt(4, L"止盈触发价需高于止损触发价");
    if (stopLossPrice_ < EPSILON) return failAt(5, L"请输入有效的止损委托价");
    if (stopLossPrice_ > MAX_PRICE) return failAt(5, tooHighText(kStopLossPrice));
    return std::wstring();
}

}  // namespace NData
}  // namespace Velmor
