#pragma once
// The base of the fourteen spot order-entry panels, one per side (buy, sell) and order kind
// (limit, market, trigger, trail, iceberg, TWAP, OCO). A panel edits one order through its
// own order editor, which it owns for its whole life, so what the user typed survives
// hiding and showing. The page that hosts the panels talks to the shown panel only through
// the operations below.
//
// While shown (and once its layout is built) a panel is active and subscribed to its
// editor's changes; hidden, it ignores notifications and is unsubscribed. Every numeric
// edit follows the numeric rule (NumericInputFilter.h): keys that cannot belong to its number
// are refused, and its text is judged on each change before its value reaches the editor. The
// editor's values come back into the edits truncated to the edit's decimals; an edit whose
// text already means the editor's value keeps the user's text and caret. A text the edit
// cannot take ("0,5", a pasted "1e-1") stays as it is, also while the panel is hidden and
// shown again, hands the editor 0 and is named in the page's message line; the page sends
// nothing while one of the panel's edits holds one. It goes when a value comes from
// elsewhere (a clicked price, the slider) or the editor starts over.
//
// What is sent is what is shown: the fill operations write each number as the edit shows
// it (the editor's value cut, not rounded, to the edit's decimals), so a derived amount or
// a clicked order-book price never goes out with figures the user did not see.
//
// The percent slider of the limit and market panels ("slider", "lab_slider_value", the
// clickable marks "zero" … "one" and their "_green" twins) lives here too.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "app/controls/TypedNumericEdits.h"
#include "app/controls/UIContainerExBase.h"
#include "rest/requests/RequestParams.h"
#include "spot/SpotOrderEditorBase.h"

class CEditUI;
class CLabelUI;
class CSliderUI;

class UISpotOrderTradeEdit : public UIContainerExBase {
public:
    using Editor = Velmor::NData::SpotOrderEditorBase;
    using ChangeCode = Editor::EEditorType;

    ~UISpotOrderTradeEdit() override;

    // The coin sign ("฿" or "Ł") into the panel's coin-unit labels; the site's currency sign
    // into its money-unit labels. A panel without such labels ignores the text.
    virtual void setCoinUnit(const std::wstring& sign) {}
    virtual void setCurrencyUnit(const std::wstring& sign) {}
    // Each panel overrides the one of its kind: the editor validates; a complaint answers
    // false and writes nothing, otherwise the panel's own fields are written and true is
    // answered. The page writes account, site, symbol and trade password.
    virtual bool fillTriggerParams(Velmor::API::SpotTriggerTradeParam& params) { return false; }
    virtual bool fillOcoParams(Velmor::API::SpotOcoTradeParam& params) { return false; }
    virtual bool fillIcebergParams(Velmor::API::SpotIcebergTradeParam& params) { return false; }
    virtual bool fillTWAPParams(Velmor::API::SpotTWAPTradeParam& params) { return false; }
    virtual bool fillTrailParams(Velmor::API::SpotTrailTradeParam& params) { return false; }
    virtual bool fillTradeParams(Velmor::API::SpotTradeRequestParam& params) { return false; }
    // After a refused order: the focus into the edit the refusal concerns.
    virtual void focusInvalidField() {}
    // Before an order is made: when one of the edits holds a text it cannot take, the focus
    // goes there and the reason is answered; nullptr otherwise.
    const wchar_t* refuseTypedInput();
    const std::shared_ptr<Editor>& getEditor() const { return editor_; }

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void Notify(TNotifyUI& msg) override;

    // The text an editor value is shown with: v floored at `decimals` places (binary noise
    // aside, never above v), trailing zeros and point removed; empty when v is not above
    // 1e-8. sentText is the same figure as request text ("0" for a value of 0).
    static std::wstring shownText(double value, int decimals);
    static std::string sentText(double value, int decimals);

protected:
    UISpotOrderTradeEdit(WindowImplBase* owner, CPaintManagerUI* paintManager,
                         std::shared_ptr<Editor> editor, const wchar_t* layoutFile);

    // Kind hooks. lookUpControls runs once the layout is built; afterBuild for the steps of
    // a kind after the edits are limited; attach at the end of building and on every show
    // (the default subscribes, refreshes the edits and the slider, then the placeholders).
    virtual void lookUpControls() = 0;
    virtual void afterBuild() {}
    virtual void attach();
    virtual void refreshEdits() {}
    virtual void refreshPlaceholders() {}
    // A "textchanged" of one of the panel's controls, the numeric edits among them.
    virtual void onTextChanged(CControlUI* sender) {}
    // Any other notification (combo selections).
    virtual void onOtherNotify(TNotifyUI& msg) {}
    // The editor changed.
    virtual void onEditorChanged(ChangeCode code) = 0;

    // Subscribes the change callback unless it is in the editor's list.
    void subscribe();
    void unsubscribe();

    // A control of the layout by name; a numeric edit takes numbers of `decimals` places and
    // is limited to 15 characters.
    CControlUI* control(const wchar_t* name) const;
    CEditUI* numericEdit(const wchar_t* name, int decimals);
    CLabelUI* label(const wchar_t* name) const;

    // The edit shows the value with `decimals` places unless its text, read as a number and
    // rounded to `compareDecimals` places, already means the same (so the user keeps what he
    // is typing, "12." or "0.50"); a refused text, which the editor sees as no number, stays
    // for the user to mend unless the editor now holds a value for that edit.
    void showValue(CEditUI* edit, double value, int decimals, int compareDecimals) const;
    void showValue(CEditUI* edit, double value, int decimals) const { showValue(edit, value, decimals, decimals); }
    // The text into the edit, unless it is empty (the editor holds nothing for the edit) and
    // the edit holds a refused text, which stays for the user to mend.
    void showText(CEditUI* edit, const std::wstring& text) const;
    // Visible exactly while the edit is empty.
    static void showPlaceholder(CControlUI* placeholder, CEditUI* edit);
    static void setLabelText(CControlUI* label, const std::wstring& text);
    // Judges the numeric edit and reads it (0 for a refused text).
    double takeNumber(CEditUI* edit) const { return typed_.take(edit); }
    // After the setter (which clears the editor's complaint): the reason of the first edit
    // that holds a refused text, or no refusal message once none does.
    void afterSetter();
    // The focus into the edit, caret after its last character.
    static void focusAtEnd(CEditUI* edit);
    // Whether one of the given edits has the focus of the window.
    bool hasFocus(CEditUI* edit) const;

    // The percent slider (limit and market panels). bindSlider looks its controls up;
    // `setPercent` is the editor's setter for the slider's value.
    void bindSlider(std::function<void(int)> setPercent);
    // The slider to the editor's percent, then "valuechanged" through the window, which
    // comes back here to move the label and the marks.
    void setSliderFromEditor(int percent);
    bool handleSliderNotify(TNotifyUI& msg);
    void refreshMarks(int value);

    std::shared_ptr<Editor> editor_;

private:
    const wchar_t* layoutFile_;
    Editor::Listeners::Callback changeCallback_;
    TypedNumericEdits typed_;

    CSliderUI* slider_ = nullptr;
    CControlUI* sliderValue_ = nullptr;
    CControlUI* marks_[5] = {};
    CControlUI* greenMarks_[5] = {};
    std::function<void(int)> setPercent_;
};
