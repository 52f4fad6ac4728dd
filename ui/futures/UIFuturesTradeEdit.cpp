/*
 * Runs a two-way loop between the edits of a pane and its order editor. A "textchanged" reaches
 * Notify, readNumber judges the text, the matching editor setter takes the number, and showRefusal
 * then settles the message line. The other way, the editor reports a change code to the registered
 * callback, and onEditorChanged rewrites the labels or edits that the code concerns. DoInit must
 * run first, because it builds the layout, looks up the controls and sets the active flag that
 * Notify tests. The normal pane unsubscribes while hidden, whereas the trail pane stays subscribed
 * until its destructor.
 */
#include "ui/futures/UIFuturesTradeEdit.h"

#include "futures/FuturesEditor.h"
#include "futures/FuturesTrailEditor.h"
#include "store/PropertyManager.h"

using namespace Velmor;
using NData::FuturesEditorBase;

// The const_cast is needed because the lookup takes a non-const root. The answer is null without a
// paint manager or when no such control is found, so callers test each control before touching it.
CControlUI* UIFuturesTradeEdit::find(const wchar_t* name) const {
    return paintManager ? paintManager->FindSubControlByName(const_cast<UIFuturesTradeEdit*>(this), name) : nullptr;
}

// Call it after the setter: the editor's errorText at that moment is an input to the choice. A
// null answer leaves the editor's message as the setter left it.
void UIFuturesTradeEdit::showRefusal(FuturesEditorBase& editor) const {
    if (const wchar_t* m = numericMessageAfterChange(typed.firstRefusal(), editor.errorText)) editor.setErrorMessage(m);
}

// ---- the normal pane ----

UIFuturesTradeEditLimit::UIFuturesTradeEditLimit(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UIFuturesTradeEdit(owner, paintManager), editor(std::make_shared<NData::FuturesEditor>()) {
    // The kind is set while nothing is subscribed yet, so this first change does not call back
    // into a pane that has no controls.
    editor->setOrderKind(0);
    callback = [this](const FuturesEditorBase::EEditorType& code) { onEditorChanged(code); };
}

// getEditor hands out shared ownership, so the editor may outlive the pane. Without this removal
// it would keep a pointer to a destroyed callback. The address of the member is what identifies
// the subscription.
UIFuturesTradeEditLimit::~UIFuturesTradeEditLimit() { editor->listeners.remove(&callback); }

std::shared_ptr<FuturesEditorBase> UIFuturesTradeEditLimit::getEditor() const { return editor; }

// The layout has to be built before the lookups. A control that is absent or of another class
// leaves its pointer null, and the code that uses it then skips it.
void UIFuturesTradeEditLimit::DoInit() {
    buildLayout(L"futures_trade_limit.xml");
    price = dynamic_cast<CEditUI*>(find(L"price"));
    priceUnit = find(L"price_unit");
    rivalPrice = dynamic_cast<COptionUI*>(find(L"rival_price"));
    amount = dynamic_cast<CEditUI*>(find(L"amount"));
    amountUnit = find(L"amount_unit");
    equal = find(L"equal");
    if (price) price->SetMaxChar(15);
    if (amount) amount->SetMaxChar(15);
    // The places are answered by a lambda, not stored as a number, so a later change of
    // priceDecimals or amountDecimals in the editor needs no new registration.
    addNumber(price, [this] { return editor->priceDecimals; });
    addNumber(amount, [this] { return editor->amountDecimals; });
    active = true;
    attach();
}

// Used by DoInit and again on each showing. It rewrites the enabled state and the unit labels as
// well as subscribing, because changes made while the pane was unsubscribed were not reported to
// it.
void UIFuturesTradeEditLimit::attach() {
    if (price) price->SetEnabled(!editor->isMarketPrice());
    if (priceUnit) priceUnit->SetText(editor->currencySign.c_str());
    if (amountUnit) amountUnit->SetText(editor->unitLabel.c_str());
    editor->listeners.add(&callback);
}

void UIFuturesTradeEditLimit::SetVisible(bool visible) {
    if (visible) {
        active = true;
        attach();
    } else {
        // From here both directions are cut: Notify returns early and the editor no longer calls
        // back.
        active = false;
        editor->listeners.remove(&callback);
    }
    UIFuturesTradeEdit::SetVisible(visible);
}

// Typed text and the market-price option go to the editor from here; nothing is written to a
// control directly. Text from an edit other than price or amount returns before showRefusal, so it
// cannot alter the message.
void UIFuturesTradeEditLimit::Notify(TNotifyUI& msg) {
    if (!active || !msg.pSender) return;
    if (msg.sType == L"textchanged") {
        if (msg.pSender == price) editor->setPrice(readNumber(price));
        else if (msg.pSender == amount) editor->setAmount(readNumber(amount));
        else return;
        showRefusal(*editor);
    } else if (msg.sType == L"selectchanged" && msg.pSender == rivalPrice) {
        editor->setMarketPrice(rivalPrice->IsSelected());
    }
}

void UIFuturesTradeEditLimit::setPriceAndAmount(double p, double a) { editor->setPriceAndAmount(p, a); }

void UIFuturesTradeEditLimit::writePrice() {
    if (price) price->SetText(editor->getPriceText().c_str());
}

void UIFuturesTradeEditLimit::writeAmounts() {
    if (amount) amount->SetText(editor->getAmountText().c_str());
    if (equal) equal->SetText(editor->getEquivalentAmountText().c_str());
}

// Maps a change code to the smallest rewrite that shows it. Codes without a case change nothing in
// the pane.
void UIFuturesTradeEditLimit::onEditorChanged(FuturesEditorBase::EEditorType code) {
    switch (code) {
        case FuturesEditorBase::CONTRACT:
        case FuturesEditorBase::RESET:
            writePrice();
            writeAmounts();
            if (priceUnit) priceUnit->SetText(editor->currencySign.c_str());
            if (amountUnit) amountUnit->SetText(editor->unitLabel.c_str());
            break;
        case FuturesEditorBase::CURRENCY:
            writePrice();
            writeAmounts();
            if (priceUnit) priceUnit->SetText(editor->currencySign.c_str());
            break;
        case FuturesEditorBase::AMOUNT_UNIT:
            writePrice();
            writeAmounts();
            if (amountUnit) amountUnit->SetText(editor->unitLabel.c_str());
            break;
        // The price edit is disabled while the market price is in force, and both texts are
        // fetched again because the price they rest on has changed.
        case FuturesEditorBase::MARKET_PRICE:
            if (price) price->SetEnabled(!editor->isMarketPrice());
            writePrice();
            writeAmounts();
            break;
        // Only the equivalent is rewritten. Writing the amount edit here would replace the text
        // under the user's caret while it is being typed.
        case FuturesEditorBase::AMOUNT:
            if (equal) equal->SetText(editor->getEquivalentAmountText().c_str());
            break;
        // The field numbers belong to this pane: 1 is the price and 2 the amount. In the trail
        // pane 2 means the percent edit, so the numbers cannot be shared between the panes.
        case FuturesEditorBase::ERROR_TEXT:
            // The focus goes to the field a refusal names, unless the user is typing there.
            if ((price && price->IsFocused()) || (amount && amount->IsFocused())) break;
            if (editor->errorField == 1 && price) price->SetFocus();
            else if (editor->errorField == 2 && amount) amount->SetFocus();
            break;
        case FuturesEditorBase::PRICE_AND_AMOUNT:
            if (price) price->SetEnabled(!editor->isMarketPrice());
            // The option is touched only when it disagrees with the editor, since selecting it can
            // raise "selectchanged", which Notify would hand back to setMarketPrice.
            if (rivalPrice && rivalPrice->IsSelected() != editor->isMarketPrice())
                rivalPrice->Selected(editor->isMarketPrice());
            writePrice();
            if (amount) amount->SetText(editor->getAmountText().c_str());
            break;
        default: break;
    }
}

// ---- the trail pane ----

UIFuturesTradeEditTrail::UIFuturesTradeEditTrail(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UIFuturesTradeEdit(owner, paintManager), editor(std::make_shared<NData::FuturesTrailEditor>()) {
    editor->setOrderKind(1);
    callback = [this](const FuturesEditorBase::EEditorType& code) { onEditorChanged(code); };
}

UIFuturesTradeEditTrail::~UIFuturesTradeEditTrail() { editor->listeners.remove(&callback); }

std::shared_ptr<FuturesEditorBase> UIFuturesTradeEditTrail::getEditor() const { return editor; }

void UIFuturesTradeEditTrail::DoInit() {
    buildLayout(L"futures_trade_trail.xml");
    percent = dynamic_cast<CEditUI*>(find(L"edit_percent"));
    triggerPrice = dynamic_cast<CEditUI*>(find(L"triagge_price"));
    amount = dynamic_cast<CEditUI*>(find(L"amount"));
    amountUnit = find(L"amount_unit");
    currencySymbol = find(L"currency_symbol");
    referenceHint = find(L"lab_reference_value");
    if (triggerPrice) triggerPrice->SetMaxChar(15);
    if (amount) amount->SetMaxChar(15);
    // Three characters including the decimal point: "100" and "9.5" fit, "12.5" does not.
    if (percent) percent->SetMaxChar(3);
    addNumber(triggerPrice, [this] { return editor->priceDecimals; });
    addNumber(amount, [this] { return editor->amountDecimals; });
    addNumber(percent, [] { return 1; });
    // The labels and the hint are written by hand because the subscription comes last, and nothing
    // set in the editor earlier is reported afterwards.
    if (amountUnit) amountUnit->SetText(editor->unitLabel.c_str());
    if (currencySymbol) currencySymbol->SetText(editor->currencySign.c_str());
    applyHint();
    // Stays active and subscribed from here on, also while hidden.
    active = true;
    editor->listeners.add(&callback);
}

// The reference hint shows only while the percent edit is empty. It must be called again after
// each change of that text, typed or written by code.
void UIFuturesTradeEditTrail::applyHint() {
    if (referenceHint && percent) referenceHint->SetVisible(std::wstring(percent->GetText()).empty());
}

void UIFuturesTradeEditTrail::Notify(TNotifyUI& msg) {
    if (!active || !msg.pSender || msg.sType != L"textchanged") return;
    applyHint();
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    if (msg.pSender == triggerPrice) {
        const double v = readNumber(triggerPrice);
        // The setting is read at each change of the text, so the same digits go to setPrice under
        // mode 0 and to setCnyPrice under mode 1. With another value the editor's price stays as
        // it was.
        const int64_t mode = settings->getInt64("showCurrencyType");
        if (mode == 0) editor->setPrice(v);
        else if (mode == 1) editor->setCnyPrice(v);
    } else if (msg.pSender == amount) {
        const double v = readNumber(amount);
        // Works like the price above: 0 hands the number to setAmount, 1 to setAmountInUnit, and
        // another value leaves the editor's amount alone.
        const int64_t unit = settings->getInt64("showContractType");
        if (unit == 0) editor->setAmount(v);
        else if (unit == 1) editor->setAmountInUnit(v);
    } else if (msg.pSender == percent) {
        editor->setCallbackRange(readNumber(percent));
    }
    // Runs after whichever setter was called, so the setter's message is already in place when the
    // refusal is chosen.
    if (msg.pSender == triggerPrice || msg.pSender == amount || msg.pSender == percent) showRefusal(*editor);
}

void UIFuturesTradeEditTrail::setPriceAndAmount(double p, double a) { editor->setPriceAndAmount(p, a); }

// Turns the editor's errorField into one of this pane's edits: 1 amount, 2 percent, 3 trigger
// price. Another number, or a missing edit, leaves the focus where it is.
void UIFuturesTradeEditTrail::focusInvalidField() {
    CEditUI* target = nullptr;
    switch (editor->errorField) {
        case 1: target = amount; break;
        case 2: target = percent; break;
        case 3: target = triggerPrice; break;
        default: return;
    }
    if (!target) return;
    target->SetFocus();
    // Equal start and end give a caret without a selection, placed after the last character: for
    // "12.5" both are 4, so further typing appends and does not replace the text.
    const long end = static_cast<long>(std::wstring(target->GetText()).size());
    target->SetSel(end, end);
}

// The edits themselves are rewritten for PRICE_AND_AMOUNT and RESET alone; the contract, currency
// and unit codes touch labels. Changes that come from typing therefore do not overwrite the text
// being typed.
void UIFuturesTradeEditTrail::onEditorChanged(FuturesEditorBase::EEditorType code) {
    switch (code) {
        case FuturesEditorBase::CONTRACT:
            if (amountUnit) amountUnit->SetText(editor->unitLabel.c_str());
            if (currencySymbol) currencySymbol->SetText(editor->currencySign.c_str());
            break;
        case FuturesEditorBase::CURRENCY:
            if (currencySymbol) currencySymbol->SetText(editor->currencySign.c_str());
            break;
        case FuturesEditorBase::AMOUNT_UNIT:
            if (amountUnit) amountUnit->SetText(editor->unitLabel.c_str());
            break;
        // The percent edit is left alone, because this change carries a price and an amount but no
        // callback rate.
        case FuturesEditorBase::PRICE_AND_AMOUNT:
            if (amount) amount->SetText(editor->getAmountText().c_str());
            if (triggerPrice) triggerPrice->SetText(editor->getPriceText().c_str());
            applyHint();
            break;
        // A reset also clears or refills the percent edit, so the hint has to be judged after that
        // text is written.
        case FuturesEditorBase::RESET:
            if (amount) amount->SetText(editor->getAmountText().c_str());
            if (triggerPrice) triggerPrice->SetText(editor->getPriceText().c_str());
            if (percent) percent->SetText(editor->getCallbackRangeText().c_str());
            applyHint();
            break;
        default: break;
    }
}
