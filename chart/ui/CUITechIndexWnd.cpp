/*
 * Turns clicks in the picker into changes of one pane's indicators. InitWindow uses the two tables
 * below to find the skin's controls and to map check marks and rows back to their options, then
 * sets the marks from what the chart manager reports for the pane. After that Notify resolves the
 * sender's name and passes it to selectMainEntry or toggleSubEntry, which end in selectMain or
 * toggleSub; these update the mark, call the manager and have the owner window repainted. The
 * picker registers with the manager at the end of InitWindow and is forgotten again in OnDestroy.
 */
#include "chart/ui/CUITechIndexWnd.h"

#include <algorithm>

#include "chart/CChartManager.h"
#include "chart/TemplateLayoutBuilder.h"
#include "chart/ui/PointerControls.h"
#include "core/NamePath.h"
#include "core/StringUtil.h"
#include "indicators/Indicator.h"

using Velmor::Chart::CChartManager;

namespace {

// The indicator string does double duty: it names the option's control in the skin and is the name
// by which the chart manager knows the sub-chart, so the two must stay equal.
struct TechIndexSubEntry {
    const char* indicator;
    const char* checkMark;
    const char* row;
};

const TechIndexSubEntry kTechIndexSubEntries[] = {
    {"VOLUME", "T_Vol", "Hori_Vol"},     {"MACD", "T_MACD", "Hori_MACD"}, {"KDJ", "T_KDJ", "Hori_KDJ"},
    {"StochRSI", "T_Sto", "Hori_Sto"},   {"RSI", "T_RSI", "Hori_RSI"},    {"DMI", "T_DMI", "Hori_DMI"},
    {"TRIX", "T_TRIX", "Hori_TRIX"},     {"ROC", "T_ROC", "Hori_ROC"},    {"OBV", "T_OBV", "Hori_OBV"},
    {"BRAR", "T_BRAR", "Hori_BRAR"},     {"MTM", "T_MTM", "Hori_MTM"},    {"BOLL", "T_BOLL", "Hori_BOLL"},
    {"VR", "T_VR", "Hori_VR"},           {"PSY", "T_PSY", "Hori_PSY"},    {"SAR", "T_SAR", "Hori_SAR"},
    {"CCI", "T_CCI", "Hori_CCI"},        {"EMV", "T_EMV", "Hori_EMV"},    {"DMA", "T_DMA", "Hori_DMA"},
    {"WR", "T_WR", "Hori_WR"},
};

// Here the option and the indicator differ, because BOLL and SAR stand in both tables. The suffix
// keeps "BOLL_MAIN" apart from "BOLL" in checkMarks, which both tables share.
struct TechIndexMainEntry {
    const char* option;
    const char* checkMark;
    const char* row;
    const char* indicator;
};

// Each option must be its indicator name plus "_MAIN": InitWindow builds the option that way from
// the overlay's name.
const TechIndexMainEntry kTechIndexMainEntries[] = {
    {"MA_MAIN", "T_MA_MAIN", "Hori_MA_MAIN", "MA"},         {"BOLL_MAIN", "T_BOLL_MAIN", "Hori_BOLL_MAIN", "BOLL"},
    {"EMA_MAIN", "T_EMA_MAIN", "Hori_EMA_MAIN", "EMA"},     {"SAR_MAIN", "T_SAR_MAIN", "Hori_SAR_MAIN", "SAR"},
    {"BBI_MAIN", "T_BBI_MAIN", "Hori_BBI_MAIN", "BBI"},
};

std::wstring techIndexWide(const std::string& s) { return Velmor::Util::utf8ToWide(s); }

constexpr UINT kTechIndexTextStyle = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

}  // namespace

const wchar_t* const CUITechIndexWnd::kCountText = L"可同时显示 9 个技术指标";

CUITechIndexWnd::CUITechIndexWnd(const std::string& pane, CWindowWnd* ownerWindow)
    : paneName(pane), owner(ownerWindow ? ownerWindow->GetHWND() : nullptr), hoverPopup(*this) {}

CUITechIndexWnd::~CUITechIndexWnd() = default;

std::string CUITechIndexWnd::frameName() const { return Velmor::NData::NamePath(paneName).getPrefix(0); }

CControlUI* CUITechIndexWnd::CreateControl(LPCTSTR pstrClass) {
    if (CControlUI* c = createPointerControl(pstrClass)) return c;
    return WindowImplBase::CreateControl(pstrClass);
}

// Looks up with find, so asking about an unknown name gives false and adds no entry.
bool CUITechIndexWnd::isSubSelected(const std::string& indicator) const {
    auto it = subSelected.find(indicator);
    return it != subSelected.end() && it->second;
}

// The key is an indicator for sub-charts and an option for the price area, not the name of the
// mark's control. An empty image clears the mark; a key without a control is ignored.
void CUITechIndexWnd::setCheck(const std::string& key, const wchar_t* image) {
    auto it = checkMarks.find(key);
    if (it != checkMarks.end()) it->second->SetBkImage(image);
}

void CUITechIndexWnd::InitWindow() {
    auto find = [this](const std::string& name) { return m_PaintManager.FindControl(techIndexWide(name).c_str()); };
    shieldLeft = m_PaintManager.FindControl(L"shield_left");
    // A control the skin lacks stays out of the pointer maps, while the name maps are filled
    // regardless. No map therefore holds a null control.
    for (const TechIndexSubEntry& e : kTechIndexSubEntries) {
        if (CControlUI* c = find(e.indicator)) subOptions[e.indicator] = c;
        if (CControlUI* c = find(e.checkMark)) checkMarks[e.indicator] = c;
        if (CControlUI* c = find(e.row)) rows[e.row] = c;
        subOfCheckMark[e.checkMark] = e.indicator;
        subOfRow[e.row] = e.indicator;
    }
    for (const TechIndexMainEntry& e : kTechIndexMainEntries) {
        if (CControlUI* c = find(e.option)) mainOptions[e.option] = c;
        if (CControlUI* c = find(e.checkMark)) checkMarks[e.option] = c;
        if (CControlUI* c = find(e.row)) rows[e.row] = c;
        mainIndicatorOf[e.option] = e.indicator;
        mainOfCheckMark[e.checkMark] = e.option;
        mainOfRow[e.row] = e.option;
    }
    themeName = "dark";
    countLabel = m_PaintManager.FindControl(L"indicCount");
    CChartManager* m = CChartManager::getInstance();
    for (auto& o : subOptions) {
        // The cast is unchecked, so the skin must make each option a label or a class derived from
        // it.
        static_cast<CLabelUI*>(o.second)->SetTextStyle(kTechIndexTextStyle);
        setCheck(o.first, L"");
        subSelected[o.first] = false;
    }
    m->getSubChartIndicatorNames(paneName, shownSubCharts);
    if (countLabel) countLabel->SetText(kCountText);
    // The pane may report a name that has no option here; it is passed over so that subSelected
    // holds only names from the table.
    for (const std::string& name : shownSubCharts)
        if (subOptions.count(name)) {
            setCheck(name, L"vq_true.png");
            subSelected[name] = true;
        }
    for (auto& o : mainOptions) {
        static_cast<CLabelUI*>(o.second)->SetTextStyle(kTechIndexTextStyle);
        setCheck(o.first, L"");
    }
    // An overlay named "MA" selects "MA_MAIN". Without an overlay selectedMain stays empty, which
    // stands for "none chosen".
    if (const std::shared_ptr<Velmor::NData::Indicator> overlay = m->getOverlayIndicator(paneName)) {
        selectedMain = overlay->getIndicatorName() + "_MAIN";
        setCheck(selectedMain, L"vq_radio_true.png");
    }
    m->registerChartWindow(this, frameName());
    hoverPopup.opened();
}

// The handle is tested at each use because the owner may have been destroyed while the picker was
// open.
void CUITechIndexWnd::repaintOwner() {
    if (::IsWindow(owner)) ::InvalidateRect(owner, nullptr, TRUE);
}

void CUITechIndexWnd::selectMainEntry(const std::string& n) {
    std::string option;
    if (mainOptions.count(n))
        option = n;
    else if (mainOfCheckMark.count(n))
        option = mainOfCheckMark[n];
    else
        return;
    selectMain(option);
}

// Works like a radio group that can also be switched off. With MA_MAIN selected, BOLL_MAIN clears
// the MA mark and sets BOLL on the pane; a second BOLL_MAIN takes the other branch, empties
// selectedMain and removes the overlay.
void CUITechIndexWnd::selectMain(const std::string& option) {
    CChartManager* m = CChartManager::getInstance();
    if (option != selectedMain) {
        if (!selectedMain.empty()) setCheck(selectedMain, L"");
        selectedMain = option;
        setCheck(option, L"vq_radio_true.png");
        m->setMainIndicator(paneName, mainIndicatorOf[option]);
    } else {
        setCheck(option, L"");
        selectedMain.clear();
        m->removeMainIndicator(paneName, true);
    }
    m->invalidate(paneName);
    repaintOwner();
}

void CUITechIndexWnd::toggleSubEntry(const std::string& n) {
    CChartManager::getInstance()->getSubChartIndicatorNames(paneName, shownSubCharts);
    if (subOptions.count(n)) {
        toggleSub(n);
    } else if (subOfCheckMark.count(n)) {
        const std::string name = subOfCheckMark[n];
        // An empty check mark does nothing: only a shown sub-chart can be dropped here.
        if (isSubSelected(name)) toggleSub(name);
    }
}

// Flips the flag first and then acts on its new value, so the refusal below has to put it back.
void CUITechIndexWnd::toggleSub(const std::string& name) {
    CChartManager* m = CChartManager::getInstance();
    subSelected[name] = !subSelected[name];
    std::vector<std::string> shown;
    m->getSubChartIndicatorNames(paneName, shown);
    // Sub-charts already closed but not yet taken away (that happens at the next layout) no
    // longer count, so a quick remove-then-add is not refused.
    int count = static_cast<int>(shown.size());
    // With nine names reported and one of them pending removal, count is 8 and one more may be
    // added. The dot after the pane name keeps "frame0.k1" from matching entries of "frame0.k10".
    for (const std::string& pending : m->getPendingSubChartRemovals())
        if (pending.compare(0, paneName.size() + 1, paneName + ".") == 0) --count;
    if (subSelected[name]) {
        // A refused addition leaves before the mark or the pane is touched, so restoring the flag
        // is all the undoing needed.
        if (count >= kMaxSubCharts) {
            subSelected[name] = false;
            return;
        }
        setCheck(name, L"vq_true.png");
        // The row is built before the plotters are rebound and the pane is invalidated, so both
        // steps meet a pane that already has it.
        Velmor::Chart::buildIndicatorRow(paneName, name, true);
        m->rebindPlotters(paneName);
        m->invalidate(paneName);
        repaintOwner();
    } else {
        setCheck(name, L"");
        m->removeSubChartByIndicator(techIndexWide(name), paneName);
        m->invalidate(paneName);
        repaintOwner();
    }
    if (countLabel) countLabel->SetText(kCountText);
}

void CUITechIndexWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string n = Velmor::Util::wideToAnsi(msg.pSender->GetName());
    if (msg.sType == DUI_MSGTYPE_MOUSEENTER) {
        if (rows.count(n)) msg.pSender->SetBkColor(rowHover);
        if (msg.pSender == shieldLeft || n == "shield") Close(1);
    } else if (msg.sType == DUI_MSGTYPE_MOUSELEAVE) {
        if (rows.count(n)) msg.pSender->SetBkColor(rowNormal);
    } else if (msg.sType == DUI_MSGTYPE_SETCURSOR) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    } else if (msg.sType == L"clickonHori") {
        // A row is translated to its option's name, not to its check mark's. A click on a
        // sub-chart's row can therefore add as well as remove.
        if (subOfRow.count(n))
            toggleSubEntry(subOfRow[n]);
        else if (mainOfRow.count(n))
            selectMainEntry(mainOfRow[n]);
    } else if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (mainOptions.count(n) || mainOfCheckMark.count(n))
            selectMainEntry(n);
        else if (subOptions.count(n) || subOfCheckMark.count(n))
            toggleSubEntry(n);
    }
}

// The popup helper only observes: its call decides nothing here, and each message still goes on to
// the base class.
LRESULT CUITechIndexWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_MOUSEMOVE) mouseInside = true;
    if (uMsg == WM_MOUSELEAVE) mouseInside = false;
    hoverPopup.filter(uMsg);
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT CUITechIndexWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Undoes the registration made in InitWindow, and allows for the manager being gone by now.
    if (CChartManager* m = CChartManager::peekInstance()) m->forgetChartWindow(this, frameName());
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CUITechIndexWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // Must stay the last statement, since no member may be used after it.
    delete this;
}
