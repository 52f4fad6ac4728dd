#pragma once
// The two edit panes of the futures trade window, one visible at a time: the normal pane
// (UIFuturesTradeEditLimit: a limit price or the market price, and an amount) and the trail
// pane (UIFuturesTradeEditTrail: a callback rate, a trigger price and an amount). Each pane
// owns its order editor for its whole life and keeps its edits in step with it: its edits
// follow the numeric rule (NumericInputFilter.h), typed text is judged and handed to the
// editor, and the editor's change codes come back as texts. A text the edit cannot take stays
// as it is, hands the editor 0 and is named in the message line. The window places the order;
// the panes only edit it.
//
// Controls are looked up inside the pane (both panes have an "amount" edit).
//
// Threading: UI thread only.

#include <functional>
#include <memory>

#include "app/controls/TypedNumericEdits.h"
#include "app/controls/UIContainerExBase.h"
#include "futures/FuturesEditorBase.h"

namespace Velmor {
namespace NData {
class FuturesEditor;
class FuturesTrailEditor;
}  // namespace NData
}  // namespace Velmor

class UIFuturesTradeEdit : public UIContainerExBase {
public:
    using UIContainerExBase::UIContainerExBase;

    // Fills the pane from a clicked order-book row.
    virtual void setPriceAndAmount(double price, double amount) = 0;
    virtual std::shared_ptr<Velmor::NData::FuturesEditorBase> getEditor() const = 0;
    // After a refused order: the focus to the edit the refusal concerns.
    virtual void focusInvalidField() = 0;
    // Before an order is made: when an edit holds a text it cannot take, the focus goes there
    // and the reason is answered; nullptr otherwise.
    const wchar_t* refuseTypedInput() const { return typed.refuse(); }

protected:
    CControlUI* find(const wchar_t* name) const;
    // Makes the edit one of the pane's numbers, with the places `decimals` answers.
    void addNumber(CEditUI* edit, std::function<int()> decimals) { typed.add(edit, std::move(decimals)); }
    // The edit's text judged and read as a number (0 for a refused text).
    double readNumber(CEditUI* edit) const { return typed.take(edit); }
    // After an editor setter (which sets or clears its message): the reason of an edit that
    // holds a refused text, or no refusal message once none does.
    void showRefusal(Velmor::NData::FuturesEditorBase& editor) const;

private:
    TypedNumericEdits typed;
};

class UIFuturesTradeEditLimit : public UIFuturesTradeEdit {
public:
    UIFuturesTradeEditLimit(WindowImplBase* owner, CPaintManagerUI* paintManager);
    ~UIFuturesTradeEditLimit() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void Notify(TNotifyUI& msg) override;
    void setPriceAndAmount(double price, double amount) override;
    std::shared_ptr<Velmor::NData::FuturesEditorBase> getEditor() const override;
    // The focus follows the error text instead (code 13).
    void focusInvalidField() override {}

private:
    void attach();
    void onEditorChanged(Velmor::NData::FuturesEditorBase::EEditorType code);
    void writePrice();
    void writeAmounts();

    std::shared_ptr<Velmor::NData::FuturesEditor> editor;
    Velmor::NData::FuturesEditorBase::Listeners::Callback callback;
    CEditUI* price = nullptr;
    CControlUI* priceUnit = nullptr;
    COptionUI* rivalPrice = nullptr;
    CEditUI* amount = nullptr;
    CControlUI* amountUnit = nullptr;
    CControlUI* equal = nullptr;
};

class UIFuturesTradeEditTrail : public UIFuturesTradeEdit {
public:
    UIFuturesTradeEditTrail(WindowImplBase* owner, CPaintManagerUI* paintManager);
    ~UIFuturesTradeEditTrail() override;

    void DoInit() override;
    void Notify(TNotifyUI& msg) override;
    void setPriceAndAmount(double price, double amount) override;
    std::shared_ptr<Velmor::NData::FuturesEditorBase> getEditor() const override;
    void focusInvalidField() override;

private:
    void onEditorChanged(Velmor::NData::FuturesEditorBase::EEditorType code);
    void applyHint();

    std::shared_ptr<Velmor::NData::FuturesTrailEditor> editor;
    Velmor::NData::FuturesEditorBase::Listeners::Callback callback;
    CEditUI* percent = nullptr;
    CEditUI* triggerPrice = nullptr;
    CEditUI* amount = nullptr;
    CControlUI* amountUnit = nullptr;
    CControlUI* currencySymbol = nullptr;
    CControlUI* referenceHint = nullptr;
};
