/*
 * Edits the whole-number parameters of the indicator in a chart area, applying each accepted value
 * while it is typed. open() creates the window over the area's host, and InitWindow() builds a row
 * per parameter, sizes the window and calls arrange() for the layout. A text change goes through
 * refusalOf(), then applyValue(), then showRefusal(), which writes the alert line. The indicator
 * is looked up by area name on each use instead of being kept, so each step copes with its
 * absence. OK therefore applies nothing: confirm() closes the window once no row is refused.
 */
#include "chart/ui/UISetIndexParamWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/CChartManager.h"
#include "chart/CDataProvider.h"
#include "chart/ValueAxisAreas.h"
#include "chart/ui/EditTabOrder.h"
#include "chart/ui/NumericInputFilter.h"
#include "core/NamePath.h"
#include "indicators/CParameterExpr.h"
#include "indicators/Indicator.h"

using Velmor::Chart::CChartManager;

namespace {

constexpr DWORD kSetIndexParamStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr int kSetIndexParamRowHeight = 22;
// A pitch of 32 leaves 10 pixels between rows 22 high.
constexpr int kSetIndexParamRowPitch = 32;

std::shared_ptr<Velmor::NData::Indicator> setIndexParamIndicator(const std::string& area) {
    Velmor::Chart::CDataProvider* p = CChartManager::getInstance()->getDataProvider(area + ".secondary");
    // The class test makes the static_cast below valid; an area whose second provider is of
    // another kind has no indicator to edit.
    if (!p || !p->isInstanceOf(Velmor::Chart::CIndicatorDataProvider::classId)) return nullptr;
    return static_cast<Velmor::Chart::CIndicatorDataProvider*>(p)->getIndicator();
}

// A float child at (left, top, right, bottom) of its parent.
void setIndexParamPlace(CControlUI* c, int left, int top, int right, int bottom) {
    if (!c) return;
    c->SetFloat(true);
    c->SetFixedXY(SIZE{left, top});
    c->SetFixedWidth(std::max(0, right - left));
    // Clamped at 0, since a very small window can put right before left or bottom before top.
    c->SetFixedHeight(std::max(0, bottom - top));
}

}  // namespace

UISetIndexParamWnd* UISetIndexParamWnd::open(const std::string& area, POINT screen) {
    CChartManager* m = CChartManager::getInstance();
    const Velmor::NData::NamePath path(area);
    // The first part of the area's name is the frame, under which the manager knows the host
    // window. An empty name has no host.
    CWindowWnd* host = path.size() > 0 ? m->getHostWindow(path.getPrefix(0)) : nullptr;
    if (!host || !::IsWindow(host->GetHWND())) return nullptr;
    auto* editor = new UISetIndexParamWnd(host, area);
    // Set before Create(), because InitWindow() runs inside it and reads the position.
    editor->windowX = static_cast<int>(screen.x);
    editor->windowY = static_cast<int>(screen.y);
    if (!editor->Create(host->GetHWND(), L"Velmor客户端", kSetIndexParamStyle, 0, editor->windowX, editor->windowY, 300, 130))
        return nullptr;
    return editor;
}

UISetIndexParamWnd::UISetIndexParamWnd(CWindowWnd* ownerWindow, const std::string& area)
    : areaName(area), owner(ownerWindow) {}

UISetIndexParamWnd::~UISetIndexParamWnd() = default;

std::string UISetIndexParamWnd::frameName() const { return Velmor::NData::NamePath(areaName).getPrefix(0); }

void UISetIndexParamWnd::InitWindow() {
    const std::shared_ptr<Velmor::NData::Indicator> indicator = setIndexParamIndicator(areaName);
    if (!indicator) return;
    parameterCount = indicator->getParameterCount();
    CChartManager::getInstance()->registerChartWindow(this, frameName());
    if (CControlUI* title = m_PaintManager.FindControl(L"title")) title->SetText((indicator->getName() + L" 参数设置").c_str());
    for (int i = 0; i < parameterCount; ++i) {
        const std::shared_ptr<Velmor::NData::CParameterExpr> p = indicator->getParameter(i);
        rowLabels.emplace_back(p->leadingText, p->trailingText);
        // Counts the label texts around the edit: 2 with both, 1 with either one missing, 0 with
        // none. Each pass overwrites it, so the last parameter decides the window's width.
        textsOfLastRow = 2 - (p->leadingText.empty() ? 1 : 0) - (p->trailingText.empty() ? 1 : 0);
        rowValueTexts.push_back(std::to_wstring(static_cast<int>(p->value)));
    }
    windowWidth = textsOfLastRow <= 1 ? 300 : 400;
    static const int kExtra[5] = {130, 99, 95, 91, 87};
    // From one to four parameters the height grows by 32, the row pitch: 36 + 99 = 135, then 167,
    // 199 and 231. Five give 180 + 91 = 271, and none gives 130.
    windowHeight = 36 * parameterCount + (parameterCount < 5 ? kExtra[parameterCount] : 91);
    POINT corner{windowX, windowY};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(::MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &info)) {
        // Pulls the window back from the right and bottom edges of the work area: with right =
        // 1920 and a width of 400, x = 1700 becomes 1520.
        windowX = std::min(windowX, static_cast<int>(info.rcWork.right) - windowWidth);
        windowY = std::min(windowY, static_cast<int>(info.rcWork.bottom) - windowHeight);
    }
    ::SetWindowPos(m_hWnd, nullptr, windowX, windowY, windowWidth, windowHeight, SWP_NOZORDER);
    auto* paramEdit = static_cast<CContainerUI*>(m_PaintManager.FindControl(L"paramEdit"));
    if (!paramEdit) return;
    // SAR without parameters gets a fixed label in place of rows; arrange() then leaves room for
    // it.
    if (parameterCount == 0 && indicator->getName() == L"SAR") {
        CDialogBuilder builder;
        sarLabel = builder.Create(L"sar_label.xml", STRINGorID(), this, &m_PaintManager, paramEdit) != nullptr;
    }
    for (int i = 0; i < parameterCount; ++i) {
        CDialogBuilder builder;
        auto* row = static_cast<CContainerUI*>(builder.Create(L"subIndexParam.xml", STRINGorID(), this, &m_PaintManager, paramEdit));
        if (!row) continue;
        // Each row comes from the same template, so its names repeat. Numbering row and edit
        // ("edit0", "editParam0") lets arrange(), rowEdit() and Notify() tell them apart.
        row->SetName((L"edit" + std::to_wstring(i)).c_str());
        if (CControlUI* edit = m_PaintManager.FindSubControlByName(row, L"edit_param"))
            edit->SetName((L"editParam" + std::to_wstring(i)).c_str());
        std::vector<CLabelUI*> labels;
        for (int k = 0; k < row->GetCount(); ++k)
            if (CControlUI* c = row->GetItemAt(k))
                if (c->GetClass() == CDuiString(L"LabelUI")) labels.push_back(static_cast<CLabelUI*>(c));
        if (labels.size() >= 1) {
            if (rowLabels[static_cast<size_t>(i)].first.empty()) {
                labels[0]->SetVisible(false);
                // One missing leading label narrows the rows as a whole, because arrange() centres
                // them with a single width.
                rowWidth = 220;
            } else {
                labels[0]->SetText(rowLabels[static_cast<size_t>(i)].first.c_str());
            }
        }
        if (labels.size() >= 2) labels[1]->SetText(rowLabels[static_cast<size_t>(i)].second.c_str());
    }
    for (int i = 0; i < parameterCount; ++i)
        if (CEditUI* edit = rowEdit(i)) {
            edit->SetText(rowValueTexts[static_cast<size_t>(i)].c_str());
            // Parameters are whole numbers.
            attachNumericInput(edit, 0);
        }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Needed although OnSize() also arranges: the resize above came before the rows existed, and
    // an unchanged size sends no size message.
    arrange(static_cast<int>(client.right - client.left), static_cast<int>(client.bottom - client.top));
}

void UISetIndexParamWnd::arrange(int width, int height) {
    setIndexParamPlace(m_PaintManager.FindControl(L"paramEdit"), 0, 0, width, height);
    setIndexParamPlace(m_PaintManager.FindControl(L"titleBar"), 0, 0, width, 18);
    // Centres the rows: a client width of 300 and a row width of 220 give x = 40 and a right edge
    // of 260.
    const int x = (width - rowWidth) / 2;
    int top = 20;
    if (sarLabel) {
        setIndexParamPlace(m_PaintManager.FindControl(L"subEdit"), x, 20, width - x, 42);
        top = 47;
    }
    // `top` ends one pitch below the last row and places the buttons. Two rows start at 20 and 52,
    // leaving 84, so the buttons begin at 94.
    for (int i = 0; i < parameterCount; ++i, top += kSetIndexParamRowPitch) {
        auto* row = static_cast<CContainerUI*>(m_PaintManager.FindControl((L"edit" + std::to_wstring(i)).c_str()));
        if (!row) continue;
        setIndexParamPlace(row, x, top, width - x, top + kSetIndexParamRowHeight);
        std::vector<CLabelUI*> labels;
        for (int k = 0; k < row->GetCount(); ++k)
            if (CControlUI* c = row->GetItemAt(k))
                if (c->GetClass() == CDuiString(L"LabelUI")) labels.push_back(static_cast<CLabelUI*>(c));
        // The leading text is set against the edit from the left and the trailing text from the
        // right.
        if (labels.size() >= 1) labels[0]->SetTextStyle(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        if (labels.size() >= 2) labels[1]->SetTextStyle(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    setIndexParamPlace(m_PaintManager.FindControl(L"okCancel"), 0, top + 10, width - 1, height);
}

LRESULT UISetIndexParamWnd::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    arrange(LOWORD(lParam), HIWORD(lParam));
    return WindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
}

CEditUI* UISetIndexParamWnd::rowEdit(int i) {
    return dynamic_cast<CEditUI*>(m_PaintManager.FindControl((L"editParam" + std::to_wstring(i)).c_str()));
}

// Returns the message for a refused text, or an empty string with `value` set. The string is also
// empty, with `value` untouched, when there is no such indicator, edit or row; applyValue()
// therefore checks the indicator and index again.
std::wstring UISetIndexParamWnd::refusalOf(int i, int& value) {
    const std::shared_ptr<Velmor::NData::Indicator> indicator = setIndexParamIndicator(areaName);
    CEditUI* edit = rowEdit(i);
    if (!indicator || !edit || i < 0 || i >= indicator->getParameterCount()) return L"";
    // The filter comes first, since the digit loop below relies on there being nothing but digits.
    if (const wchar_t* reason = filterNumericEdit(edit, 0).reason) return reason;
    const std::shared_ptr<Velmor::NData::CParameterExpr> p = indicator->getParameter(i);
    const int low = static_cast<int>(std::trunc(p->minValue)), high = static_cast<int>(std::trunc(p->maxValue));
    // Digits only now; read no further than the maximum.
    const std::wstring text = edit->GetText();
    int64_t read = 0;
    for (wchar_t c : text) {
        read = read * 10 + (c - L'0');
        // Stopping here keeps a long text from overflowing. With a maximum of 100, "1234" is read
        // as 1, 12, 123 and then refused; leading zeros do no harm, so "007" is 7.
        if (read > high) break;
    }
    if (text.empty() || read < low || read > high)
        return L"请输入" + std::to_wstring(low) + L"到" + std::to_wstring(high) + L"之间的整数";
    value = static_cast<int>(read);
    return L"";
}

// Returns the topmost refused row with its message, or -1 with an empty `reason` when there is
// none.
int UISetIndexParamWnd::firstRefusedRow(std::wstring& reason) {
    int value = 0;
    for (int i = 0; i < parameterCount; ++i) {
        reason = refusalOf(i, value);
        if (!reason.empty()) return i;
    }
    return -1;
}

void UISetIndexParamWnd::showRefusal() {
    std::wstring reason;
    firstRefusedRow(reason);
    // An empty reason clears an earlier alert.
    if (CControlUI* alert = m_PaintManager.FindControl(L"alert")) alert->SetText(reason.c_str());
}

void UISetIndexParamWnd::applyValue(int i, int value) {
    const std::shared_ptr<Velmor::NData::Indicator> indicator = setIndexParamIndicator(areaName);
    if (!indicator || i < 0 || i >= indicator->getParameterCount()) return;
    // The manager takes the parameters as a whole, so the others are filled in from the indicator,
    // not from the edits, where a refused text may stand. With 12, 26, 9 and i = 1, value = 30, it
    // gets 12, 30, 9.
    std::vector<int> values;
    for (int k = 0; k < indicator->getParameterCount(); ++k)
        values.push_back(static_cast<int>(indicator->getParameter(k)->value));
    values[static_cast<size_t>(i)] = value;
    CChartManager::getInstance()->setIndicatorParameters(values.data(), areaName, static_cast<int>(values.size()));
    repaintOwner();
}

void UISetIndexParamWnd::restoreDefaults() {
    const std::shared_ptr<Velmor::NData::Indicator> indicator = setIndexParamIndicator(areaName);
    if (!indicator) return;
    std::vector<int> defaults;
    for (int i = 0; i < parameterCount && i < indicator->getParameterCount(); ++i) {
        defaults.push_back(static_cast<int>(indicator->getParameter(i)->defaultValue));
        if (CEditUI* edit = rowEdit(i)) edit->SetText(std::to_wstring(defaults.back()).c_str());
    }
    CChartManager::getInstance()->setIndicatorParameters(defaults.data(), areaName, static_cast<int>(defaults.size()));
    // The edits now hold other texts, so the alert is worked out afresh.
    showRefusal();
    repaintOwner();
}

void UISetIndexParamWnd::repaintOwner() {
    // The host may have been destroyed in the meantime, hence the window test; a null rectangle
    // repaints its whole client area.
    if (owner && ::IsWindow(owner->GetHWND())) ::InvalidateRect(owner->GetHWND(), nullptr, TRUE);
}

void UISetIndexParamWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (name == L"closebtn") Close(1);
        if (name == L"okSetParam") confirm();
        if (name == L"toDefault") restoreDefaults();
    } else if (msg.sType == DUI_MSGTYPE_TEXTCHANGED) {
        // "editParam" has 9 characters, so a length of 10 leaves one for the row number:
        // "editParam3" is row 3. A last character that is no row number gives an index that
        // refusalOf() and applyValue() turn away.
        if (name.size() != 10 || name.compare(0, 9, L"editParam") != 0) return;
        const int i = name[9] - L'0';
        // Applied as typed, or not at all: the text stays either way.
        int value = 0;
        if (refusalOf(i, value).empty()) applyValue(i, value);
        // Checks the rows together, so a valid entry here does not hide the message of another
        // row.
        showRefusal();
    }
}

void UISetIndexParamWnd::confirm() {
    // The values applied are kept; a row whose text applies none is shown to be set right
    // rather than left behind unapplied.
    std::wstring reason;
    const int row = firstRefusedRow(reason);
    if (row < 0) {
        Close(1);
        return;
    }
    if (CControlUI* alert = m_PaintManager.FindControl(L"alert")) alert->SetText(reason.c_str());
    if (CEditUI* edit = rowEdit(row)) {
        // Puts the caret behind the refused text, ready to correct it.
        edit->SetFocus();
        const long end = static_cast<long>(edit->GetText().size());
        edit->SetSel(end, end);
    }
}

LRESULT UISetIndexParamWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT tabResult = 0;
    // Tab handling sees each message first; one it takes goes no further and returns its own
    // result.
    if (EditTabOrder::takesMessage(m_PaintManager, uMsg, wParam, lParam, tabResult)) return tabResult;
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT UISetIndexParamWnd::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Points outside the client area are answered as client, so the system's caption and frame do
    // not act on them.
    if (pt.x < client.left || pt.x >= client.right || pt.y < client.top || pt.y >= client.bottom) return HTCLIENT;
    const RECT caption = m_PaintManager.GetCaptionRect();
    // The caption's left and right are insets from the client's edges. Its top and bottom are not
    // tested, so the window can be dragged by its whole height.
    if (pt.x < client.left + caption.left || pt.x >= client.right - caption.right) return HTCLIENT;
    if (CControlUI* c = m_PaintManager.FindControl(pt)) {
        const CDuiString cls = c->GetClass();
        // Controls that take clicks must stay client area, or pressing them would drag the window.
        if (cls == CDuiString(L"ButtonUI") || cls == CDuiString(L"OptionUI") || cls == CDuiString(L"EditUI")) return HTCLIENT;
    }
    return HTCAPTION;
}

LRESULT UISetIndexParamWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Undoes the registration made in InitWindow(), so the manager keeps no pointer to a window
    // about to delete itself.
    if (CChartManager* m = CChartManager::peekInstance()) m->forgetChartWindow(this, frameName());
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void UISetIndexParamWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // Comes after the base class has finished with the object.
    delete this;
}
