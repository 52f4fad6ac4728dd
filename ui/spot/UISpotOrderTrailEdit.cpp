/*
 * Implements the trail form for both sides with one class, where buy_ decides what the amount
 * means: money for a buy, coins for a sell. Typed figures go straight into the side's editor, and
 * the edits are rewritten from it on a show, a balance change or a reset. An order is filled from
 * the editor's values rather than the edits' text, after the editor has validated them.
 */
#include "ui/spot/UISpotOrderTrailEdit.h"

#include "platform/dui/EditUI.h"

using namespace Velmor::NData;

namespace {

const int kUISpotOrderTrailAmountDecimals = 4;
const int kUISpotOrderTrailRatioDecimals = 2;
const int kUISpotOrderTrailPriceDecimals = 4;

// A free function because its result is an argument to the base constructor, which runs before
// buy_ is set. The casts in trail and amount rely on the side chosen here.
std::shared_ptr<SpotOrderEditorBase> makeUISpotOrderTrailEditor(bool buy) {
    if (buy) return std::make_shared<SpotOrderTrailEditorBuy>(0, 1);
    return std::make_shared<SpotOrderTrailEditorSell>(0, 1);
}

}  // namespace

UISpotOrderTrailEdit::UISpotOrderTrailEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy)
    : UISpotOrderTradeEdit(owner, paintManager, makeUISpotOrderTrailEditor(buy),
                           buy ? L"spot_order_trade_buy_trail.xml" : L"spot_order_trade_sell_trail.xml"),
      buy_(buy) {
    if (buy_) editor_->setOrderType(SPOT_ORDER_TRAIL);
}

UISpotOrderBuyTrail::UISpotOrderBuyTrail(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderTrailEdit(owner, paintManager, true) {}

UISpotOrderSellTrail::UISpotOrderSellTrail(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderTrailEdit(owner, paintManager, false) {}

SpotOrderTrailEditor& UISpotOrderTrailEdit::trail() const { return static_cast<SpotOrderTrailEditor&>(*editor_); }

// Must mirror onTextChanged, which stores a buy with setTotal and a sell with setAmount; otherwise
// a refresh would show a figure other than the one typed.
double UISpotOrderTrailEdit::amount() const {
    if (buy_) return static_cast<SpotOrderTrailEditorBuy&>(*editor_).getTotal();
    return static_cast<SpotOrderTrailEditorSell&>(*editor_).getAmount();
}

void UISpotOrderTrailEdit::lookUpControls() {
    amount_ = numericEdit(L"amount_edit", kUISpotOrderTrailAmountDecimals);
    ratio_ = numericEdit(L"callback_rate_edit", kUISpotOrderTrailRatioDecimals);
    triggerPrice_ = numericEdit(L"Trigger_price_edit", kUISpotOrderTrailPriceDecimals);
}

void UISpotOrderTrailEdit::setCoinUnit(const std::wstring& sign) {
    // On the buy form "coin_symbol_lab" stands beside a money amount and is filled by
    // setCurrencyUnit, so the coin sign must not overwrite it.
    if (buy_) return;
    setLabelText(control(L"coin_symbol_lab"), sign);
    // The minimum shown is 0.01 for the "฿" sign and 0.1 for any other.
    setLabelText(control(L"total_ref"), sign == L"\u0E3F" ? L"最小数量: 0.01" : L"最小数量: 0.1");
}

void UISpotOrderTrailEdit::setCurrencyUnit(const std::wstring& sign) {
    if (buy_) setLabelText(control(L"coin_symbol_lab"), sign);
    setLabelText(control(L"money_symbol_lab"), sign);
}

void UISpotOrderTrailEdit::attach() {
    // Set before subscribing, so on a return from hiding this panel's callback does not hear of
    // it. The buy panel sets its type once, in the constructor.
    if (!buy_) editor_->setOrderType(SPOT_ORDER_TRAIL);
    subscribe();
    refreshEdits();
    refreshPlaceholders();
}

void UISpotOrderTrailEdit::refreshEdits() {
    showValue(amount_, amount(), kUISpotOrderTrailAmountDecimals);
    showValue(ratio_, trail().getCallbackRatio(), kUISpotOrderTrailRatioDecimals);
    showValue(triggerPrice_, trail().getTriggerPrice(), kUISpotOrderTrailPriceDecimals);
}

void UISpotOrderTrailEdit::refreshPlaceholders() {
    if (!buy_) showPlaceholder(control(L"total_ref"), amount_);
    showPlaceholder(control(L"lab_reference_value"), ratio_);
}

void UISpotOrderTrailEdit::onTextChanged(CControlUI* sender) {
    if (!sender) return;
    if (sender == amount_) {
        const double v = takeNumber(amount_);
        if (buy_)
            static_cast<SpotOrderTrailEditorBuy&>(*editor_).setTotal(v);
        else
            editor_->setAmount(v);
    } else if (sender == ratio_) {
        trail().setCallbackRatio(takeNumber(ratio_));
    } else if (sender == triggerPrice_) {
        trail().setTriggerPrice(takeNumber(triggerPrice_));
    } else {
        // Another control's text leaves the editor and its message untouched, as afterSetter is
        // skipped.
        return;
    }
    afterSetter();
}

void UISpotOrderTrailEdit::onEditorChanged(ChangeCode code) {
    // Changes caused by typing carry other codes and are ignored here, so the edit in use is not
    // rewritten under the caret.
    if (code != SpotOrderEditorBase::BALANCE && code != SpotOrderEditorBase::RESET) return;
    refreshEdits();
    refreshPlaceholders();
}

bool UISpotOrderTrailEdit::fillTrailParams(Velmor::API::SpotTrailTradeParam& params) {
    // Nothing is written to params before validation passes. The figures are then cut to the
    // edits' places: an amount of 0.12349999 goes out as "0.1234", a ratio of 1.239 as "1.23".
    if (!editor_->validate().empty()) return false;
    params.type = buy_ ? "1" : "2";
    params.tradeValue = sentText(amount(), kUISpotOrderTrailAmountDecimals);
    params.range = sentText(trail().getCallbackRatio(), kUISpotOrderTrailRatioDecimals);
    params.protePrice = sentText(trail().getTriggerPrice(), kUISpotOrderTrailPriceDecimals);
    return true;
}

void UISpotOrderTrailEdit::focusInvalidField() {
    // The editor numbers its fields 1 to 3 in the order amount, ratio, trigger price; any other
    // number leaves the focus where it is.
    switch (editor_->getErrorField()) {
        case 1: focusAtEnd(amount_); break;
        case 2: focusAtEnd(ratio_); break;
        case 3: focusAtEnd(triggerPrice_); break;
        default: break;
    }
}
