/*
 * Runs the buy and sell OCO panels through one shared class, told apart by buy_. Typed text goes
 * through onTextChanged into the editor, and fillOcoParams later reads the editor, not the edits,
 * to build the request. In the other direction the editor only empties the edits, on a reset.
 * lookUpControls has to find the edits first, because onTextChanged recognises its sender by
 * comparing pointers.
 */
#include "ui/spot/UISpotOrderOcoEdit.h"

#include "platform/dui/EditUI.h"

using namespace Velmor::NData;

namespace {

const int kUISpotOrderOcoPriceDecimals = 2;
const int kUISpotOrderOcoSentAmountDecimals = 4;

// The concrete type has to agree with buy_: amount() and onTextChanged cast to it without a check,
// so a mismatch would be undefined behaviour.
std::shared_ptr<SpotOrderEditorBase> makeUISpotOrderOcoEditor(bool buy) {
    if (buy) return std::make_shared<SpotOrderEditorBuyOco>();
    return std::make_shared<SpotOrderEditorSellOco>();
}

}  // namespace

UISpotOrderOcoEdit::UISpotOrderOcoEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy)
    : UISpotOrderTradeEdit(owner, paintManager, makeUISpotOrderOcoEditor(buy),
                           buy ? L"spot_order_trade_buy_oco.xml" : L"spot_order_trade_sell_oco.xml"),
      buy_(buy) {
    if (buy_) editor_->setOrderType(SPOT_ORDER_OCO);
}

UISpotOrderBuyOco::UISpotOrderBuyOco(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderOcoEdit(owner, paintManager, true) {}

UISpotOrderSellOco::UISpotOrderSellOco(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderOcoEdit(owner, paintManager, false) {}

SpotOrderEditorOco& UISpotOrderOcoEdit::oco() const { return static_cast<SpotOrderEditorOco&>(*editor_); }

double UISpotOrderOcoEdit::amount() const {
    if (buy_) return static_cast<SpotOrderEditorBuyOco&>(*editor_).getTotal();
    return static_cast<SpotOrderEditorSellOco&>(*editor_).getAmount();
}

void UISpotOrderOcoEdit::lookUpControls() {
    total_ = numericEdit(L"total_amount", buy_ ? 2 : 3);
    profitTrigger_ = numericEdit(L"profit_trigger", kUISpotOrderOcoPriceDecimals);
    profitOrder_ = numericEdit(L"profit_order", kUISpotOrderOcoPriceDecimals);
    stopTrigger_ = numericEdit(L"stop_trigger", kUISpotOrderOcoPriceDecimals);
    stopOrder_ = numericEdit(L"stop_order", kUISpotOrderOcoPriceDecimals);
}

void UISpotOrderOcoEdit::setCoinUnit(const std::wstring& sign) {
    if (buy_) return;
    // "total_unit" and "total_ref" serve both sides, so setCoinUnit writes them only when selling
    // and setCurrencyUnit only when buying. The sign picks the minimum: ฿ shows 0.01, any other
    // sign 0.1.
    setLabelText(control(L"total_unit"), sign);
    setLabelText(control(L"total_ref"), sign == L"\u0E3F" ? L"最小数量: 0.01" : L"最小数量: 0.1");
}

void UISpotOrderOcoEdit::setCurrencyUnit(const std::wstring& sign) {
    // Prices are in money on both sides, so these four units are set before the buy-only part.
    for (const wchar_t* name : {L"profit_trigger_unit", L"profit_order_unit", L"stop_trigger_unit", L"stop_order_unit"})
        setLabelText(control(name), sign);
    if (!buy_) return;
    setLabelText(control(L"total_unit"), sign);
    setLabelText(control(L"total_ref"), L"最小金额: 100");
}

void UISpotOrderOcoEdit::attach() {
    // The buy editor already got its order type in the constructor; the sell editor gets it here,
    // each time attach() runs.
    if (!buy_) editor_->setOrderType(SPOT_ORDER_OCO);
    subscribe();
}

void UISpotOrderOcoEdit::refreshPlaceholders() {
    showPlaceholder(control(L"total_ref"), total_);
    showPlaceholder(control(L"profit_trigger_ref"), profitTrigger_);
    showPlaceholder(control(L"stop_trigger_ref"), stopTrigger_);
}

void UISpotOrderOcoEdit::onTextChanged(CControlUI* sender) {
    if (!sender) return;
    SpotOrderEditorOco& e = oco();
    if (sender == total_) {
        const double v = takeNumber(total_);
        if (buy_)
            static_cast<SpotOrderEditorBuyOco&>(e).setTotal(v);
        else
            e.setAmount(v);
    } else if (sender == profitTrigger_) {
        e.setTakeProfitTriggerPrice(takeNumber(profitTrigger_));
    } else if (sender == profitOrder_) {
        e.setTakeProfitPrice(takeNumber(profitOrder_));
    } else if (sender == stopTrigger_) {
        e.setStopLossTriggerPrice(takeNumber(stopTrigger_));
    } else if (sender == stopOrder_) {
        e.setStopLossPrice(takeNumber(stopOrder_));
    } else {
        // An unknown sender has changed nothing in the editor, so it must not reach afterSetter().
        return;
    }
    afterSetter();
}

void UISpotOrderOcoEdit::onEditorChanged(ChangeCode code) {
    // Other change codes are ignored, so a change made by typing never rewrites the text under the
    // user's cursor.
    if (code != SpotOrderEditorBase::RESET) return;
    for (CEditUI* edit : {total_, profitTrigger_, profitOrder_, stopTrigger_, stopOrder_})
        if (edit) edit->SetText(L"");
    refreshPlaceholders();
}

bool UISpotOrderOcoEdit::fillOcoParams(Velmor::API::SpotOcoTradeParam& params) {
    // A failed validation leaves params untouched; the caller must not send them on false.
    if (!editor_->validate().empty()) return false;
    const SpotOrderEditorOco& e = oco();
    // Four decimals have room for both sides: money is typed with 2, coins with 3.
    params.openAmount = sentText(amount(), kUISpotOrderOcoSentAmountDecimals);
    params.spTriggerPrice = sentText(e.getTakeProfitTriggerPrice(), kUISpotOrderOcoPriceDecimals);
    params.spPrice = sentText(e.getTakeProfitPrice(), kUISpotOrderOcoPriceDecimals);
    params.slTriggerPrice = sentText(e.getStopLossTriggerPrice(), kUISpotOrderOcoPriceDecimals);
    params.slPrice = sentText(e.getStopLossPrice(), kUISpotOrderOcoPriceDecimals);
    return true;
}

void UISpotOrderOcoEdit::focusInvalidField() {
    // The order is that of the editor's error field numbers, which start at 1: error 3 takes
    // fields[2], the profitOrder_ edit. Any number outside 1 to 5 moves no focus. Reordering this
    // array would send the user to the wrong edit.
    CEditUI* const fields[5] = {total_, profitTrigger_, profitOrder_, stopTrigger_, stopOrder_};
    const int field = editor_->getErrorField();
    if (field >= 1 && field <= 5) focusAtEnd(fields[field - 1]);
}
