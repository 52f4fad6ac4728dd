/*
 * Keeps the edits of an order form and the order editor behind them in step, in both directions.
 * Typed text arrives through Notify and goes to the derived panel's onTextChanged, which can read
 * it with takeNumber and hand the number to the editor. Changes of the editor return through
 * changeCallback_ to onEditorChanged, where a panel can rewrite its edits with showValue. One
 * floor serves both the screen and the request. The slider runs in a similar circle, closed by its
 * "valuechanged" notification. Showing a panel starts this traffic, hiding it stops it.
 */
#include "ui/spot/UISpotOrderTradeEdit.h"

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/SliderUI.h"

using Velmor::NData::SpotOrderEditorBase;

namespace {

// The most characters a numeric edit of the order forms takes.
const UINT kUISpotOrderTradeEditMaxChars = 15;

// The three tables run in parallel: index i names a plain mark, its green twin and the percent a
// click on the plain one sets, so "half" at index 2 stands for 50.
const wchar_t* const kUISpotOrderTradeEditMarks[5] = {L"zero", L"quarter", L"half", L"three_quarter", L"one"};
const wchar_t* const kUISpotOrderTradeEditGreenMarks[5] = {L"zero_green", L"quarter_green", L"half_green",
                                                          L"three_quarter_green", L"one_green"};
const int kUISpotOrderTradeEditMarkValues[5] = {0, 25, 50, 75, 100};

}  // namespace

// The callback captures this and is registered by its address, so the panel has to stay where it
// is while subscribed.
UISpotOrderTradeEdit::UISpotOrderTradeEdit(WindowImplBase* owner, CPaintManagerUI* paintManager,
                                           std::shared_ptr<Editor> editor, const wchar_t* layoutFile)
    : UIContainerExBase(owner, paintManager), editor_(std::move(editor)), layoutFile_(layoutFile) {
    // The refusals go before onEditorChanged runs, because showText will not empty an edit that
    // still holds one, and a reset would leave the refused text on screen.
    changeCallback_ = [this](const ChangeCode& code) {
        // Starting over takes what was refused with it, as it takes every value.
        if (code == SpotOrderEditorBase::RESET) typed_.clearRefusals();
        onEditorChanged(code);
    };
}

// The editor is shared and may outlive the panel, so the callback must leave its list before the
// member is destroyed.
UISpotOrderTradeEdit::~UISpotOrderTradeEdit() { unsubscribe(); }

namespace {
// Floored at the edit's places with the program's one floor, which takes binary noise for
// what it is (a derived 0.29 held as 0.28999999999999998 stays 0.29) and nothing more: a
// balance of 0.12349999 is 0.1234, never the 0.1235 it does not hold.
std::wstring flooredText(double value, int decimals) {
    return Velmor::Util::doubleToWString(Velmor::Util::floorToDecimals(value, decimals), decimals, true);
}
}  // namespace

std::wstring UISpotOrderTradeEdit::shownText(double value, int decimals) {
    // Written as a negated comparison so that NaN, which fails every comparison, also gives the
    // empty text. The same form in sentText turns NaN into 0.
    if (!(value > SpotOrderEditorBase::EPSILON)) return std::wstring();
    return flooredText(value, decimals);
}

std::string UISpotOrderTradeEdit::sentText(double value, int decimals) {
    // A value the editor accepted as 0 (an iceberg's depth range) goes out as "0".
    if (!(value > 0)) value = 0;
    return Velmor::Util::wideToAnsi(flooredText(value, decimals));
}

// The order matters: the names can be found once the layout is built, and active is set before
// attach because Notify drops everything while it is false, including a "valuechanged" sent during
// the refresh.
void UISpotOrderTradeEdit::DoInit() {
    buildLayout(layoutFile_);
    lookUpControls();
    afterBuild();
    active = true;
    attach();
}

void UISpotOrderTradeEdit::SetVisible(bool visible) {
    if (visible) {
        active = true;
        attach();
    } else {
        active = false;
        unsubscribe();
    }
    UIContainerExBase::SetVisible(visible);
}

// The refresh brings in what the editor changed while the panel was unsubscribed. Placeholders
// come last since they depend on the text the edits end up with.
void UISpotOrderTradeEdit::attach() {
    subscribe();
    refreshEdits();
    refreshPlaceholders();
}

void UISpotOrderTradeEdit::subscribe() {
    if (editor_) editor_->listeners.add(&changeCallback_);
}

void UISpotOrderTradeEdit::unsubscribe() {
    if (editor_) editor_->listeners.remove(&changeCallback_);
}

void UISpotOrderTradeEdit::Notify(TNotifyUI& msg) {
    if (!active) return;
    if (msg.sType == DUI_MSGTYPE_TEXTCHANGED) {
        onTextChanged(msg.pSender);
        // After the editor's values came back: a text written from code sends no "textchanged".
        refreshPlaceholders();
        return;
    }
    // The slider gets first choice; what it does not claim goes on to the panel. Text changes have
    // already returned above and never reach onOtherNotify.
    if (handleSliderNotify(msg)) return;
    onOtherNotify(msg);
}

CControlUI* UISpotOrderTradeEdit::control(const wchar_t* name) const {
    return const_cast<UISpotOrderTradeEdit*>(this)->FindSubControl(name);
}

// Answers null when the layout has no edit of that name. Registration in typed_ is what lets
// takeNumber, afterSetter and refuseTypedInput know the edit.
CEditUI* UISpotOrderTradeEdit::numericEdit(const wchar_t* name, int decimals) {
    auto* edit = dynamic_cast<CEditUI*>(control(name));
    if (!edit) return nullptr;
    edit->SetMaxChar(kUISpotOrderTradeEditMaxChars);
    typed_.add(edit, decimals);
    return edit;
}

CLabelUI* UISpotOrderTradeEdit::label(const wchar_t* name) const { return dynamic_cast<CLabelUI*>(control(name)); }

// With 4 decimals, "0.50" reads as 0.5 and prints as "0.5", equal to the text for 0.5, so the edit
// is left alone. A value of 0 has the empty text, which differs from the "0" read back, so it goes
// on to showText, which empties the edit unless a refusal is held.
void UISpotOrderTradeEdit::showValue(CEditUI* edit, double value, int decimals, int compareDecimals) const {
    if (!edit) return;
    const std::wstring text = shownText(value, decimals);
    const std::wstring current =
        Velmor::Util::doubleToWString(readNumericText(edit->GetText()), compareDecimals, true);
    if (current != text) showText(edit, text);
}

void UISpotOrderTradeEdit::showText(CEditUI* edit, const std::wstring& text) const {
    if (!edit || (text.empty() && typed_.holdsRefusal(edit))) return;
    edit->SetText(text.c_str());
}

void UISpotOrderTradeEdit::showPlaceholder(CControlUI* placeholder, CEditUI* edit) {
    if (placeholder && edit) placeholder->SetVisible(edit->GetText().empty());
}

void UISpotOrderTradeEdit::setLabelText(CControlUI* label, const std::wstring& text) {
    if (label) label->SetText(text.c_str());
}

// The first refusal among all edits counts, not just that of the edit changed: mending one while
// another is still refused names the other. A null answer leaves the editor's message as it is.
void UISpotOrderTradeEdit::afterSetter() {
    if (!editor_) return;
    if (const wchar_t* m = numericMessageAfterChange(typed_.firstRefusal(), editor_->getErrorText()))
        editor_->setErrorText(m);
}

const wchar_t* UISpotOrderTradeEdit::refuseTypedInput() { return typed_.refuse(); }

void UISpotOrderTradeEdit::focusAtEnd(CEditUI* edit) {
    if (!edit) return;
    edit->SetFocus();
    const long end = static_cast<long>(edit->GetText().size());
    edit->SetSel(end, end);
}

bool UISpotOrderTradeEdit::hasFocus(CEditUI* edit) const {
    return edit && paintManager && paintManager->GetFocus() == edit;
}

// A panel that never calls this keeps slider_ null, and handleSliderNotify then passes everything
// on. Marks absent from the layout stay null and are skipped later.
void UISpotOrderTradeEdit::bindSlider(std::function<void(int)> setPercent) {
    slider_ = dynamic_cast<CSliderUI*>(control(L"slider"));
    sliderValue_ = control(L"lab_slider_value");
    for (int i = 0; i < 5; ++i) {
        marks_[i] = control(kUISpotOrderTradeEditMarks[i]);
        greenMarks_[i] = control(kUISpotOrderTradeEditGreenMarks[i]);
    }
    if (slider_) {
        slider_->SetMinValue(0);
        slider_->SetMaxValue(100);
    }
    setPercent_ = std::move(setPercent);
}

// The notification also calls setPercent_ with the slider's value. A click on a mark relies on
// this: "quarter" sets 25 here, and the "valuechanged" that follows writes "25%", hands 25 to the
// editor and refreshes the marks.
void UISpotOrderTradeEdit::setSliderFromEditor(int percent) {
    if (!slider_) return;
    slider_->SetValue(percent);
    if (paintManager) paintManager->SendNotify(slider_, DUI_MSGTYPE_VALUECHANGED);
}

bool UISpotOrderTradeEdit::handleSliderNotify(TNotifyUI& msg) {
    if (!slider_) return false;
    if (msg.sType == DUI_MSGTYPE_VALUECHANGED && msg.pSender == slider_) {
        const int value = slider_->GetValue();
        setLabelText(sliderValue_, Velmor::Util::intToWString(value) + L"%");
        if (setPercent_) setPercent_(value);
        refreshMarks(value);
        return true;
    }
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        for (int i = 0; i < 5; ++i) {
            if (msg.pSender && msg.pSender == marks_[i]) {
                setSliderFromEditor(kUISpotOrderTradeEditMarkValues[i]);
                return true;
            }
        }
    }
    return false;
}

void UISpotOrderTradeEdit::refreshMarks(int v) {
    // A clickable mark disappears while the thumb covers it.
    const bool shown[5] = {v > 4, v < 23 || v > 27, v < 48 || v > 52, v < 73 || v > 77, v < 97};
    // Strict comparisons, so a green twin appears once the thumb has passed its mark. At 50 the
    // twins of 0 and 25 show, the plain "half" is hidden under the thumb, and its twin waits for
    // 51.
    const bool green[5] = {v > 0, v > 25, v > 50, v > 75, v > 99};
    for (int i = 0; i < 5; ++i) {
        if (marks_[i]) marks_[i]->SetVisible(shown[i]);
        if (greenMarks_[i]) greenMarks_[i]->SetVisible(green[i]);
    }
}
