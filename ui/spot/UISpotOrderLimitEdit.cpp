/*
 * Runs the limit order panel, where price, amount and total are three views of one editor. A typed
 * number goes through onTextChanged() to the editor, and onEditorChanged() brings the resulting
 * values back to the other edits and the slider. buy_ is fixed at construction and selects the
 * editor class, so each downcast relies on it. Calculation and validation stay in the editor; the
 * panel only moves values and picks the edit to focus.
 */
#include "ui/spot/UISpotOrderLimitEdit.h"

#include "platform/dui/EditUI.h"
#include "platform/dui/PaintManagerUI.h"

using namespace Velmor::NData;

namespace {

// Each edit shares its precision with the editor's own constants, and fillTradeParams() formats
// with the same ones, so the sent text has the places shown.
const int kUISpotOrderLimitPriceDecimals = SpotOrderEditorPlain::MONEY_DECIMALS;
const int kUISpotOrderLimitAmountDecimals = SpotOrderEditorPlain::COIN_DECIMALS;
const int kUISpotOrderLimitTotalDecimals = SpotOrderEditorPlain::MONEY_DECIMALS;

// Must stay in step with buy_: setPrice(), setTotal() and setPercent() cast to the class chosen
// here without a check.
std::shared_ptr<SpotOrderEditorBase> makeUISpotOrderLimitEditor(bool buy) {
    if (buy) return std::make_shared<SpotOrderEditorBuy>(0, 1);
    return std::make_shared<SpotOrderEditorSell>(0, 1);
}

}  // namespace

// The base is built before buy_, so its arguments have to use the parameter.
UISpotOrderLimitEdit::UISpotOrderLimitEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy)
    : UISpotOrderTradeEdit(owner, paintManager, makeUISpotOrderLimitEditor(buy),
                           buy ? L"spot_order_trade_buy_limit.xml" : L"spot_order_trade_sell_limit.xml"),
      buy_(buy) {
    if (buy_) editor_->setOrderType(SPOT_ORDER_LIMIT);
}

UISpotOrderBuyLimit::UISpotOrderBuyLimit(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderLimitEdit(owner, paintManager, true) {}

UISpotOrderSellLimit::UISpotOrderSellLimit(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderLimitEdit(owner, paintManager, false) {}

// Serves the reads that both sides share. Price, total and percent are set through the concrete
// buy or sell class instead.
SpotOrderEditorPlain& UISpotOrderLimitEdit::plain() const { return static_cast<SpotOrderEditorPlain&>(*editor_); }

void UISpotOrderLimitEdit::setPrice(double v) {
    if (buy_)
        static_cast<SpotOrderEditorBuy&>(*editor_).setPrice(v);
    else
        static_cast<SpotOrderEditorSell&>(*editor_).setPrice(v);
}

void UISpotOrderLimitEdit::setTotal(double v) {
    if (buy_)
        static_cast<SpotOrderEditorBuy&>(*editor_).setTotal(v);
    else
        static_cast<SpotOrderEditorSell&>(*editor_).setTotal(v);
}

void UISpotOrderLimitEdit::setPercent(int v) {
    if (buy_)
        static_cast<SpotOrderEditorBuy&>(*editor_).setPercent(v);
    else
        static_cast<SpotOrderEditorSell&>(*editor_).setPercent(v);
}

void UISpotOrderLimitEdit::lookUpControls() {
    price_ = numericEdit(L"txt_price", kUISpotOrderLimitPriceDecimals);
    amount_ = numericEdit(L"txt_amount", kUISpotOrderLimitAmountDecimals);
    reckon_ = numericEdit(L"txt_reckon", kUISpotOrderLimitTotalDecimals);
    // The handler only passes the percent to the editor; writing the edits is left to
    // onEditorChanged(). It captures this, so it must not be called after the panel is gone.
    bindSlider([this](int v) { setPercent(v); });
}

void UISpotOrderLimitEdit::setCoinUnit(const std::wstring& sign) { setLabelText(control(L"amount_unit"), sign); }

void UISpotOrderLimitEdit::setCurrencyUnit(const std::wstring& sign) {
    setLabelText(control(L"price_unit"), sign);
    setLabelText(control(L"reckon_unit"), sign);
}

void UISpotOrderLimitEdit::attach() {
    // The sell editor may have been given another kind elsewhere; the buy editor keeps the
    // kind its constructor set.
    if (!buy_) editor_->setOrderType(SPOT_ORDER_LIMIT);
    subscribe();
    // Changes made while the panel was not subscribed never reached onEditorChanged(), so all
    // values are fetched once here. The placeholders come last because each is set against its
    // edit, which has just been written.
    refreshEdits();
    setSliderFromEditor(plain().getPercent());
    refreshPlaceholders();
}

void UISpotOrderLimitEdit::refreshEdits() {
    showValue(price_, plain().getPrice(), kUISpotOrderLimitPriceDecimals);
    showValue(amount_, plain().getAmount(), kUISpotOrderLimitAmountDecimals);
    showValue(reckon_, plain().getTotal(), kUISpotOrderLimitTotalDecimals);
}

void UISpotOrderLimitEdit::refreshPlaceholders() {
    showPlaceholder(control(L"lab_price"), price_);
    showPlaceholder(control(L"lab_amount"), amount_);
    showPlaceholder(control(L"lab_reckon"), reckon_);
}

void UISpotOrderLimitEdit::onTextChanged(CControlUI* sender) {
    // An edit pointer is null before lookUpControls(), and a null sender would match it.
    if (!sender) return;
    if (sender == price_) {
        setPrice(takeNumber(price_));
    } else if (sender == amount_) {
        editor_->setAmount(takeNumber(amount_));
    } else if (sender == reckon_) {
        setTotal(takeNumber(reckon_));
    } else {
        // Leaves without afterSetter(), since no setter was called.
        return;
    }
    afterSetter();
}

void UISpotOrderLimitEdit::onEditorChanged(ChangeCode code) {
    // Neither code stands for a change of price, amount, total or percent, so there is nothing to
    // redraw.
    if (code == SpotOrderEditorBase::REFERENCE_PRICE || code == SpotOrderEditorBase::ERROR_TEXT) return;
    setSliderFromEditor(plain().getPercent());
    showValue(price_, plain().getPrice(), kUISpotOrderLimitPriceDecimals);
    // The edit the user is typing into reported this change: it keeps its text.
    if (code != SpotOrderEditorBase::AMOUNT)
        showValue(amount_, plain().getAmount(), kUISpotOrderLimitAmountDecimals);
    // Code AMOUNT therefore rewrites the total and keeps the amount, TOTAL does the reverse, and a
    // price change rewrites both.
    if (code != SpotOrderEditorBase::TOTAL)
        showValue(reckon_, plain().getTotal(), kUISpotOrderLimitTotalDecimals);
    refreshPlaceholders();
}

bool UISpotOrderLimitEdit::fillTradeParams(Velmor::API::SpotTradeRequestParam& params) {
    // On a refusal params keeps whatever the caller had in it.
    if (!editor_->validate().empty()) return false;
    params.type = buy_ ? "buy" : "sell";
    params.rate = sentText(plain().getPrice(), kUISpotOrderLimitPriceDecimals);
    // The money total is not sent; the order is defined by price and amount alone.
    params.amount = sentText(plain().getAmount(), kUISpotOrderLimitAmountDecimals);
    return true;
}

// The two sides decide differently: the buy side trusts the editor's error field, the sell side
// tests the values itself, price before amount. Its tests are written as "not greater than
// EPSILON", so a NaN also counts as missing.
void UISpotOrderLimitEdit::focusInvalidField() {
    if (buy_) {
        // A user already in one of the edits is not pulled out of it.
        if (hasFocus(price_) || hasFocus(amount_) || hasFocus(reckon_)) return;
        // Field 1 is the price, 2 the amount and 3 the total; any other number moves no focus.
        switch (editor_->getErrorField()) {
            case 1: focusAtEnd(price_); break;
            case 2: focusAtEnd(amount_); break;
            case 3: focusAtEnd(reckon_); break;
            default: break;
        }
        return;
    }
    // The sell panel asks for what is missing; a balance refusal moves no focus.
    if (!(plain().getPrice() > SpotOrderEditorBase::EPSILON))
        focusAtEnd(price_);
    else if (!(plain().getAmount() > SpotOrderEditorBase::EPSILON))
        focusAtEnd(amount_);
}
