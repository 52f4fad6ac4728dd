/*
 * Ties the edits of a trigger order panel to an editor object that holds the values and checks
 * them. Typed text goes through onTextChanged into an editor setter, change codes come back
 * through onEditorChanged and rewrite the edits, and fillTriggerParams turns the checked values
 * into request texts. One class serves buying and selling: buy_ picks the editor, the skin and the
 * market edit. The market or limit mode is kept in the editor alone, and row visibility and
 * request fields are both derived from it.
 */
#include "ui/spot/UISpotOrderTriggerEdit.h"

#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"

using namespace Velmor::NData;

namespace {

// Used for the edits, for the values shown in them and for the texts sent, so an order goes out
// with the precision the user sees. Change it for all three together.
const int kUISpotOrderTriggerDecimals = 4;

// Either editor has to be a SpotOrderEditorTrigger, because trigger() casts to that type without a
// check.
std::shared_ptr<SpotOrderEditorBase> makeUISpotOrderTriggerEditor(bool buy) {
    if (buy) return std::make_shared<SpotOrderEditorBuyTrigger>(0, 1);
    return std::make_shared<SpotOrderEditorSellTrigger>(0, 1);
}

}  // namespace

// The base is constructed before buy_, so its arguments are chosen from the parameter buy; buy_
// would still be uninitialised there.
UISpotOrderTriggerEdit::UISpotOrderTriggerEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy)
    : UISpotOrderTradeEdit(owner, paintManager, makeUISpotOrderTriggerEditor(buy),
                           buy ? L"spot_order_trade_buy_trigger.xml" : L"spot_order_trade_sell_trigger.xml"),
      buy_(buy) {
    // The order type stays the same in both modes; market or limit is a separate value, switched
    // by setTriggerMode.
    editor_->setOrderType(SPOT_ORDER_TRIGGER);
}

UISpotOrderBuyTrigger::UISpotOrderBuyTrigger(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderTriggerEdit(owner, paintManager, true) {}

UISpotOrderSellTrigger::UISpotOrderSellTrigger(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderTriggerEdit(owner, paintManager, false) {}

// The unchecked cast rests on the constructor passing a buy or sell trigger editor. Any other
// editor type given to the base would make this undefined behaviour.
SpotOrderEditorTrigger& UISpotOrderTriggerEdit::trigger() const {
    return static_cast<SpotOrderEditorTrigger&>(*editor_);
}

// Whatever is not LIMIT_MODE counts as market, so a further mode would be shown and sent as a
// market order until it is handled here.
bool UISpotOrderTriggerEdit::marketMode() const {
    return trigger().getTriggerMode() != SpotOrderEditorTrigger::LIMIT_MODE;
}

void UISpotOrderTriggerEdit::lookUpControls() {
    mode_ = control(L"combo_type");
    triggerPrice_ = numericEdit(L"edit_trig_price", kUISpotOrderTriggerDecimals);
    price_ = numericEdit(L"edit_price", kUISpotOrderTriggerDecimals);
    amount_ = numericEdit(L"edit_amount", kUISpotOrderTriggerDecimals);
    reckon_ = numericEdit(L"edit_reckon", kUISpotOrderTriggerDecimals);
    // One pointer stands for two differently named controls: money to spend when buying, coins to
    // sell when selling. The code after this needs the direction only where the meaning differs.
    market_ = numericEdit(buy_ ? L"edit_buy_price" : L"edit_sell_amount", kUISpotOrderTriggerDecimals);
}

// Item 1 of the combo has to be the "market" entry, because the rows follow the editor's mode and
// not the combo's selection.
void UISpotOrderTriggerEdit::afterBuild() {
    // The editor starts in market mode.
    if (auto* combo = dynamic_cast<CComboUI*>(mode_)) combo->SelectItem(1, false);
}

void UISpotOrderTriggerEdit::setCoinUnit(const std::wstring& sign) {
    setLabelText(control(L"unit_amount"), sign);
    // The market edit counts coins only on the sell panel; on the buy panel it holds money and
    // gets its unit in setCurrencyUnit.
    if (!buy_) setLabelText(control(L"unit_sell_amount"), sign);
}

void UISpotOrderTriggerEdit::setCurrencyUnit(const std::wstring& sign) {
    setLabelText(control(L"unit_price"), sign);
    setLabelText(control(L"unit_reckon"), sign);
    setLabelText(control(L"unit_trig_price"), sign);
    if (buy_) setLabelText(control(L"unit_buy_price"), sign);
}

// Shows exactly one of the two row groups, chosen by the editor's mode, so it has to run after
// each mode change. A skin without one of the groups is tolerated.
void UISpotOrderTriggerEdit::showRows() {
    CControlUI* limitRows = control(L"horiz_limit");
    CControlUI* marketRow = control(L"horiz_market");
    if (limitRows) limitRows->SetVisible(!marketMode());
    if (marketRow) marketRow->SetVisible(marketMode());
}

// Change codes tell only of later changes, so the editor's present state is drawn in full once
// here.
void UISpotOrderTriggerEdit::attach() {
    subscribe();
    showRows();
    refreshEdits();
    refreshPlaceholders();
}

// Fills the edits of the hidden mode as well, so that switching the mode only has to swap the
// rows.
void UISpotOrderTriggerEdit::refreshEdits() {
    const SpotOrderEditorTrigger& e = trigger();
    showValue(triggerPrice_, e.getTriggerPrice(), kUISpotOrderTriggerDecimals);
    showValue(price_, e.getPrice(), kUISpotOrderTriggerDecimals);
    showValue(amount_, e.getAmount(), kUISpotOrderTriggerDecimals);
    showValue(reckon_, e.getTotal(), kUISpotOrderTriggerDecimals);
    showValue(market_, e.getMarketValue(), kUISpotOrderTriggerDecimals);
}

void UISpotOrderTriggerEdit::refreshPlaceholders() {
    showPlaceholder(control(L"label_price"), price_);
    showPlaceholder(control(L"label_amount"), amount_);
    showPlaceholder(control(L"label_reckon"), reckon_);
    showPlaceholder(control(L"label_trig_price_ref"), triggerPrice_);
}

// Reads the chosen item by its name, not its position. An item with another name, or no item,
// leaves the mode as it was.
void UISpotOrderTriggerEdit::onOtherNotify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_ITEMSELECT || !mode_ || msg.pSender != mode_) return;
    auto* combo = dynamic_cast<CComboUI*>(mode_);
    CControlUI* item = combo ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    const std::wstring name = item ? item->GetName() : std::wstring();
    if (name == L"limit")
        trigger().setTriggerMode(SpotOrderEditorTrigger::LIMIT_MODE);
    else if (name == L"market")
        trigger().setTriggerMode(SpotOrderEditorTrigger::MARKET_MODE);
    showRows();
}

void UISpotOrderTriggerEdit::onTextChanged(CControlUI* sender) {
    if (!sender) return;
    // One of the two casts succeeds, according to the direction. They are needed because the
    // market setters differ: 500 typed in the market edit is setMarketTotal(500) when buying and
    // setMarketAmount(500) when selling.
    auto* buyEditor = dynamic_cast<SpotOrderEditorBuyTrigger*>(editor_.get());
    auto* sellEditor = dynamic_cast<SpotOrderEditorSellTrigger*>(editor_.get());
    if (sender == market_) {
        const double v = takeNumber(market_);
        if (buyEditor) buyEditor->setMarketTotal(v);
        if (sellEditor) sellEditor->setMarketAmount(v);
    } else if (sender == triggerPrice_) {
        const double v = takeNumber(triggerPrice_);
        if (buyEditor) buyEditor->setTriggerPrice(v);
        if (sellEditor) sellEditor->setTriggerPrice(v);
    } else if (sender == price_) {
        trigger().setPrice(takeNumber(price_));
    } else if (sender == amount_) {
        editor_->setAmount(takeNumber(amount_));
    } else if (sender == reckon_) {
        trigger().setTotal(takeNumber(reckon_));
    } else {
        // A control that is none of the five edits changed no editor value, so afterSetter is
        // skipped.
        return;
    }
    afterSetter();
}

// The code names the value that changed. After AMOUNT or TOTAL the edit of that value is left
// alone and the other two limit edits are rewritten; other codes redraw the edits of the current
// mode and the trigger price.
void UISpotOrderTriggerEdit::onEditorChanged(ChangeCode code) {
    const SpotOrderEditorTrigger& e = trigger();
    switch (code) {
        // Neither of these is shown in one of the edits, so nothing is redrawn, placeholders
        // included.
        case SpotOrderEditorBase::REFERENCE_PRICE:
        case SpotOrderEditorBase::ERROR_TEXT:
            return;
        case SpotOrderEditorBase::AMOUNT:
            showValue(price_, e.getPrice(), kUISpotOrderTriggerDecimals);
            showValue(reckon_, e.getTotal(), kUISpotOrderTriggerDecimals);
            break;
        case SpotOrderEditorBase::TOTAL:
            showValue(price_, e.getPrice(), kUISpotOrderTriggerDecimals);
            showValue(amount_, e.getAmount(), kUISpotOrderTriggerDecimals);
            break;
        default:
            if (marketMode()) {
                showValue(market_, e.getMarketValue(), kUISpotOrderTriggerDecimals);
            } else {
                showValue(price_, e.getPrice(), kUISpotOrderTriggerDecimals);
                showValue(amount_, e.getAmount(), kUISpotOrderTriggerDecimals);
                showValue(reckon_, e.getTotal(), kUISpotOrderTriggerDecimals);
            }
            showValue(triggerPrice_, e.getTriggerPrice(), kUISpotOrderTriggerDecimals);
            break;
    }
    refreshPlaceholders();
}

// Returns false with params untouched when validate() gives an error text. Selling 2 coins at
// market with trigger 31 sends amount 2, price 31 and trigger price 31; as a limit order at 30 the
// price is 30 instead.
bool UISpotOrderTriggerEdit::fillTriggerParams(Velmor::API::SpotTriggerTradeParam& params) {
    if (!editor_->validate().empty()) return false;
    const SpotOrderEditorTrigger& e = trigger();
    const std::string triggerText = sentText(e.getTriggerPrice(), kUISpotOrderTriggerDecimals);
    params.type = buy_ ? "1" : "2";
    if (marketMode()) {
        params.marketed = "1";
        params.amount = sentText(e.getMarketValue(), kUISpotOrderTriggerDecimals);
        // A market buy carries its money in both fields; a market sell names no price of its
        // own, so the trigger price stands there.
        params.price = buy_ ? params.amount : triggerText;
    } else {
        params.marketed = "0";
        params.amount = sentText(e.getAmount(), kUISpotOrderTriggerDecimals);
        params.price = sentText(e.getPrice(), kUISpotOrderTriggerDecimals);
    }
    params.triggerPrice = triggerText;
    return true;
}

// The numbers are the editor's field numbers, and 5 is the market edit in both directions. Any
// other number leaves the focus where it is.
void UISpotOrderTriggerEdit::focusInvalidField() {
    switch (editor_->getErrorField()) {
        case 1: focusAtEnd(triggerPrice_); break;
        case 2: focusAtEnd(price_); break;
        case 3: focusAtEnd(amount_); break;
        case 4: focusAtEnd(reckon_); break;
        case 5: focusAtEnd(market_); break;
        default: break;
    }
}
