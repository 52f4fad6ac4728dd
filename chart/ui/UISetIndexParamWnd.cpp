#include "chart/ui/UISetIndexParamWnd.h"

#include <algorithm>
#include <cmath>

#include "chart/CChartManager.h"
#include "chart/CDataProvider.h"
#include "chart/ValueAxisAreas.h"
#include "core/NamePath.h"
#include "indicators/CParameterExpr.h"
#include "indicators/Indicator.h"

using Velmor::Chart::CChartManager;

namespace {

constexpr DWORD kSetIndexParamStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr int kSetIndexParamRowHeight = 22;
constexpr int kSetIndexParamRowPitch = 32;

std::shared_ptr<Velmor::NData::Indicator> setIndexParamIndicator(const std::string& area) {
    Velmor::Chart::CDataProvider* p = CChartManager::getInstance()->getDataProvider(area + ".secondary");
    if (!p || !p->isInstanceOf(Velmor::Chart::CIndicatorDataProvider::classId)) return nullptr;
    return static_cast<Velmor::Chart::CIndicatorDataProvider*>(p)->getIndicator();
}

// A float child at (left, top, right, bottom) of its parent.
void setIndexParamPlace(CControlUI* c, int left, int top, int right, int bottom) {
    if (!c) return;
    c->SetFloat(true);
    c->SetFixedXY(SIZE{left, top});
    c->SetFixedWidth(std::max(0, right - left));
    c->SetFixedHeight(std::max(0, bottom - top));
}

bool setIndexParamDigit(WPARAM key) { return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9); }

}  // namespace

UISetIndexParamWnd* UISetIndexParamWnd::open(const std::string& area, POINT screen) {
    CChartManager* m = CChartManager::getInstance();
    const Velmor::NData::NamePath path(area);
    CWindowWnd* host = path.size() > 0 ? m->getHostWindow(path.getPrefix(0)) : nullptr;
    if (!host || !::IsWindow(host->GetHWND())) return nullptr;
    auto* editor = new UISetIndexParamWnd(host, area);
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
        textsOfLastRow = 2 - (p->leadingText.empty() ? 1 : 0) - (p->trailingText.empty() ? 1 : 0);
        rowValueTexts.push_back(std::to_wstring(static_cast<int>(p->value)));
    }
    windowWidth = textsOfLastRow <= 1 ? 300 : 400;
    static const int kExtra[5] = {130, 99, 95, 91, 87};
    windowHeight = 36 * parameterCount + (parameterCount < 5 ? kExtra[parameterCount] : 91);
    POINT corner{windowX, windowY};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(::MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &info)) {
        windowX = std::min(windowX, static_cast<int>(info.rcWork.right) - windowWidth);
        windowY = std::min(windowY, static_cast<int>(info.rcWork.bottom) - windowHeight);
    }
    ::SetWindowPos(m_hWnd, nullptr, windowX, windowY, windowWidth, windowHeight, SWP_NOZORDER);
    auto* paramEdit = static_cast<CContainerUI*>(m_PaintManager.FindControl(L"paramEdit"));
    if (!paramEdit) return;
    if (parameterCount == 0 && indicator->getName() == L"SAR") {
        CDialogBuilder builder;
        sarLabel = builder.Create(L"sar_label.xml", STRINGorID(), this, &m_PaintManager, paramEdit) != nullptr;
    }
    for (int i = 0; i < parameterCount; ++i) {
        CDialogBuilder builder;
        auto* row = static_cast<CContainerUI*>(builder.Create(L"subIndexParam.xml", STRINGorID(), this, &m_PaintManager, paramEdit));
        if (!row) continue;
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
                rowWidth = 220;
            } else {
                labels[0]->SetText(rowLabels[static_cast<size_t>(i)].first.c_str());
            }
        }
        if (labels.size() >= 2) labels[1]->SetText(rowLabels[static_cast<size_t>(i)].second.c_str());
    }
    for (int i = 0; i < parameterCount; ++i)
        if (CControlUI* edit = m_PaintManager.FindControl((L"editParam" + std::to_wstring(i)).c_str()))
            edit->SetText(rowValueTexts[static_cast<size_t>(i)].c_str());
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    arrange(static_cast<int>(client.right - client.left), static_cast<int>(client.bottom - client.top));
}

void UISetIndexParamWnd::arrange(int width, int height) {
    setIndexParamPlace(m_PaintManager.FindControl(L"paramEdit"), 0, 0, width, height);
    setIndexParamPlace(m_PaintManager.FindControl(L"titleBar"), 0, 0, width, 18);
    const int x = (width - rowWidth) / 2;
    int top = 20;
    if (sarLabel) {
        setIndexParamPlace(m_PaintManager.FindControl(L"subEdit"), x, 20, width - x, 42);
        top = 47;
    }
    for (int i = 0; i < parameterCount; ++i, top += kSetIndexParamRowPitch) {
        auto* row = static_cast<CContainerUI*>(m_PaintManager.FindControl((L"edit" + std::to_wstring(i)).c_str()));
        if (!row) continue;
        setIndexParamPlace(row, x, top, width - x, top + kSetIndexParamRowHeight);
        std::vector<CLabelUI*> labels;
        for (int k = 0; k < row->GetCount(); ++k)
            if (CControlUI* c = row->GetItemAt(k))
                if (c->GetClass() == CDuiString(L"LabelUI")) labels.push_back(static_cast<CLabelUI*>(c));
        if (labels.size() >= 1) labels[0]->SetTextStyle(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        if (labels.size() >= 2) labels[1]->SetTextStyle(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    setIndexParamPlace(m_PaintManager.FindControl(L"okCancel"), 0, top + 10, width - 1, height);
}

LRESULT UISetIndexParamWnd::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    arrange(LOWORD(lParam), HIWORD(lParam));
    return WindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
}

int UISetIndexParamWnd::valueFor(int i, const std::wstring& text) const {
    const std::shared_ptr<Velmor::NData::Indicator> indicator = setIndexParamIndicator(areaName);
    if (!indicator || i < 0 || i >= indicator->getParameterCount()) return 0;
    const std::shared_ptr<Velmor::NData::CParameterExpr> p = indicator->getParameter(i);
    int value = 0;
    if (text.size() > 4)
        value = 10000;
    else
        for (wchar_t c : text) value = value * 10 + (c - L'0');
    const int low = static_cast<int>(std::trunc(p->minValue)), high = static_cast<int>(std::trunc(p->maxValue));
    return std::max(low, std::min(high, value));
}

void UISetIndexParamWnd::applyValue(int i, const std::wstring& text) {
    const std::shared_ptr<Velmor::NData::Indicator> indicator = setIndexParamIndicator(areaName);
    if (!indicator || i < 0 || i >= indicator->getParameterCount()) return;
    std::vector<int> values;
    for (int k = 0; k < indicator->getParameterCount(); ++k)
        values.push_back(static_cast<int>(indicator->getParameter(k)->value));
    values[static_cast<size_t>(i)] = valueFor(i, text);
    CChartManager::getInstance()->setIndicatorParameters(values.data(), areaName, static_cast<int>(values.size()));
    repaintOwner();
}

void UISetIndexParamWnd::restoreDefaults() {
    const std::shared_ptr<Velmor::NData::Indicator> indicator = setIndexParamIndicator(areaName);
    if (!indicator) return;
    std::vector<int> defaults;
    for (int i = 0; i < parameterCount && i < indicator->getParameterCount(); ++i) {
        defaults.push_back(static_cast<int>(indicator->getParameter(i)->defaultValue));
        if (CControlUI* edit = m_PaintManager.FindControl((L"editParam" + std::to_wstring(i)).c_str()))
            edit->SetText(std::to_wstring(defaults.back()).c_str());
    }
    CChartManager::getInstance()->setIndicatorParameters(defaults.data(), areaName, static_cast<int>(defaults.size()));
    repaintOwner();
}

void UISetIndexParamWnd::repaintOwner() {
    if (owner && ::IsWindow(owner->GetHWND())) ::InvalidateRect(owner->GetHWND(), nullptr, TRUE);
}

void UISetIndexParamWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        // The values are applied already: closing keeps them.
        if (name == L"closebtn" || name == L"okSetParam") Close(1);
        if (name == L"toDefault") restoreDefaults();
    } else if (msg.sType == DUI_MSGTYPE_TEXTCHANGED) {
        if (name.size() != 10 || name.compare(0, 9, L"editParam") != 0) return;
        const int i = name[9] - L'0';
        // Only digits stay, whatever reached the edit (a paste, a shifted digit key).
        const std::wstring typed = msg.pSender->GetText();
        std::wstring digits;
        for (wchar_t c : typed)
            if (c >= L'0' && c <= L'9') digits += c;
        if (digits != typed) {
            msg.pSender->SetText(digits.c_str());
            static_cast<CEditUI*>(msg.pSender)->SetSel(static_cast<long>(digits.size()), static_cast<long>(digits.size()));
        }
        applyValue(i, digits);
    }
}

LRESULT UISetIndexParamWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYDOWN || uMsg == WM_KEYUP) {
        const bool passes = setIndexParamDigit(wParam) || wParam == VK_BACK || wParam == VK_TAB || wParam == VK_MENU ||
                            wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_DELETE || wParam == VK_DECIMAL ||
                            (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE));
        CControlUI* focused = m_PaintManager.GetFocus();
        if (!passes && focused && focused->GetClass() == CDuiString(L"EditUI")) {
            bHandled = true;
            return 0;
        }
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT UISetIndexParamWnd::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (pt.x < client.left || pt.x >= client.right || pt.y < client.top || pt.y >= client.bottom) return HTCLIENT;
    const RECT caption = m_PaintManager.GetCaptionRect();
    if (pt.x < client.left + caption.left || pt.x >= client.right - caption.right) return HTCLIENT;
    if (CControlUI* c = m_PaintManager.FindControl(pt)) {
        const CDuiString cls = c->GetClass();
        if (cls == CDuiString(L"ButtonUI") || cls == CDuiString(L"OptionUI") || cls == CDuiString(L"EditUI")) return HTCLIENT;
    }
    return HTCAPTION;
}

LRESULT UISetIndexParamWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (CChartManager* m = CChartManager::peekInstance()) m->forgetChartWindow(this, frameName());
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void UISetIndexParamWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}
