/*
 * Runs the bar that picks a chart's period and the popup that offers the options again. Both
 * windows share one option table and find their controls by names built from it. A choice in the
 * popup is handed to the bar's promoteOption(), which selects the bar's own option; the resulting
 * selection change reaches selectPeriod(), which sets the chart type, switches the series and
 * stores the period. Ranks from 8 down to 1 mark the options visible on the bar, and 0 hides one.
 */
#include "chart/ui/CUIKlinePeriodWnd.h"

#include <algorithm>

#include "chart/CChartManager.h"
#include "chart/CChartObject.h"
#include "chart/CTemplateConfig.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/ui/CUITechIndexWnd.h"
#include "chart/ui/HoverPopup.h"
#include "chart/ui/PointerControls.h"
#include "core/NamePath.h"
#include "core/StringUtil.h"
#include "model/Frame.h"
#include "model/FrameManager.h"

using Velmor::Chart::CChartManager;

namespace {

std::wstring klinePeriodWide(const char* s) { return Velmor::Util::utf8ToWide(s); }

constexpr int kPickerWidth = 180;
constexpr int kPickerHeight = 397;
constexpr int kPopupWidth = 311;
constexpr int kPopupHeight = 108;

}  // namespace

// ---- shared ----

const std::vector<CUIKlinePeriodBase::Option>& CUIKlinePeriodBase::options() {
    // Fields are name, period suffix, width, initial rank and control name stem. The initial ranks
    // use 1 to 8 once each and leave five options at 0, a pattern promoteOption() preserves.
    static const std::vector<Option> kOptions = {
        {"a_line", ".01m", 32, 8, L"Line"},   {"b_1min", ".01m", 39, 7, L"1min"},  {"c_3min", ".03m", 39, 6, L"3min"},
        {"d_5min", ".05m", 39, 5, L"5min"},   {"e_15min", ".15m", 46, 2, L"15min"}, {"f_30min", ".30m", 46, 1, L"30min"},
        {"g_1hr", ".01h", 39, 0, L"1hr"},     {"h_2hr", ".02h", 39, 0, L"2hr"},    {"i_4hr", ".04h", 39, 0, L"4hr"},
        {"j_6hr", ".06h", 39, 0, L"6hr"},     {"k_12hr", ".12h", 46, 4, L"12hr"},  {"l_1day", ".01d", 32, 3, L"1day"},
        {"m_1week", ".01w", 32, 0, L"1week"},
    };
    return kOptions;
}

const CUIKlinePeriodBase::Option* CUIKlinePeriodBase::findOption(const std::string& name) {
    for (const Option& o : options())
        if (name == o.name) return &o;
    return nullptr;
}

CUIKlinePeriodBase::CUIKlinePeriodBase() {
    for (const Option& o : options()) {
        widths[o.name] = o.width;
        // The line option shares ".01m" with the 1-minute one. Leaving it out keeps the reverse
        // lookup unambiguous: a stored ".01m" comes back as "b_1min".
        if (std::string(o.name) != "a_line") optionOfPeriod[o.period] = o.name;
    }
}

CUIKlinePeriodBase::~CUIKlinePeriodBase() = default;

CControlUI* CUIKlinePeriodBase::CreateControl(LPCTSTR pstrClass) {
    // Pointer controls get the first chance at a class name; the base class handles the rest.
    if (CControlUI* c = createPointerControl(pstrClass)) return c;
    return WindowImplBase::CreateControl(pstrClass);
}

CControlUI* CUIKlinePeriodBase::lookup(const std::map<std::string, CControlUI*>& m, const std::string& name) {
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

// For "d_5min" the names tried are "d_5min", "5minGap", "u5min", "u5minGap" and "v5min". A control
// the layout lacks is not entered, and lookup() then returns null, so callers must test for it.
// This has to run before applyWidths() and updateVisibility().
void CUIKlinePeriodBase::findControls() {
    for (const Option& o : options()) {
        const std::wstring stem = o.stem;
        auto find = [this](const std::wstring& n) { return m_PaintManager.FindControl(n.c_str()); };
        if (CControlUI* c = find(klinePeriodWide(o.name))) optionControls[o.name] = c;
        // The line option's gap is "lineGap"; the others' repeat their stem ("1minGap").
        const std::wstring gap = stem == L"Line" ? std::wstring(L"lineGap") : stem + L"Gap";
        if (CControlUI* c = find(gap)) gapControls[o.name] = c;
        if (CControlUI* c = find(L"u" + stem)) markerControls[o.name] = c;
        if (CControlUI* c = find(L"u" + stem + L"Gap")) markerGapControls[o.name] = c;
        if (CControlUI* c = find(L"v" + stem)) companionControls[o.name] = c;
    }
}

void CUIKlinePeriodBase::applyWidths() {
    for (const auto& w : widths)
        for (CControlUI* c : {optionControl(w.first), markerControl(w.first), companionControl(w.first)})
            if (c) c->SetFixedWidth(w.second);
}

void CUIKlinePeriodBase::setHandCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_HAND)); }

void CUIKlinePeriodBase::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The window owns itself: it must be created with new, and nothing may touch it after this
    // call.
    delete this;
}

// ---- the bar ----

CUIKlinePeriodWnd::CUIKlinePeriodWnd(const std::string& pane, CWindowWnd* host) : hostView(host), paneName(pane) {}

CUIKlinePeriodWnd::~CUIKlinePeriodWnd() = default;

std::string CUIKlinePeriodWnd::frameName() const { return Velmor::NData::NamePath(paneName).getPrefix(0); }

int CUIKlinePeriodWnd::rankOf(const std::string& option) const {
    auto it = optionRank.find(option);
    return it == optionRank.end() ? -1 : it->second;
}

void CUIKlinePeriodWnd::InitWindow() {
    findControls();
    applyWidths();
    for (const Option& o : options()) optionRank[o.name] = o.initialRank;
    // Needed even though promoteOption() may follow, because without a stored period nothing is
    // promoted and the initial ranks would never be applied.
    updateVisibility();
    periodControl = m_PaintManager.FindControl(L"period");
    techIndexControl = m_PaintManager.FindControl(L"techIndex");
    for (const Option& o : options()) optionPeriod[o.name] = o.period;
    const Velmor::NData::NamePath path(paneName);
    std::string period;
    if (Velmor::Chart::TemplateConfigRegistry* registry = Velmor::Chart::TemplateConfigRegistry::getInstance()) {
        const int slot = Velmor::Chart::CChartObject::frameIndexOf(path);
        // The slot and the number of name parts are checked before the registry and getPart(1) are
        // used; on failure the period stays empty and no option is selected.
        if (slot >= 0 && slot < Velmor::Chart::TemplateConfigRegistry::kSlots && path.size() >= 2)
            if (Velmor::Chart::CTemplateConfig* config = registry->getActiveConfig(slot))
                period = config->getPeriod(path.getPart(1));
    }
    selectCount = 0;
    auto it = optionOfPeriod.find(period);
    if (it != optionOfPeriod.end()) {
        promoteOption(it->second);
        currentOption = it->second;
    }
    // Markers just mirror the selected option, so they take no input of their own.
    for (auto& m : markerControls) m.second->SetEnabled(false);
}

void CUIKlinePeriodWnd::updateVisibility() {
    int shown = 0;
    for (const auto& r : optionRank) {
        const bool visible = r.second > 0;
        if (visible) {
            ++shown;
            // The eighth visible option is the last, so its marker gap is hidden and leaves no
            // space at the end.
            if (CControlUI* c = markerGapControl(r.first)) c->SetVisible(shown < 8);
        }
        for (CControlUI* c : {optionControl(r.first), gapControl(r.first), markerControl(r.first), companionControl(r.first)})
            if (c) c->SetVisible(visible);
    }
}

// Gives the option rank 8 while keeping ranks 1 to 8 held by one option each. From the initial
// ranks, promoting "g_1hr" (0) lowers all visible ones by one, so "f_30min" drops from 1 to 0 and
// disappears. Promoting "d_5min" (5) instead swaps it with "a_line", which goes from 8 to 5. An
// unknown name changes nothing.
void CUIKlinePeriodWnd::promoteOption(const std::string& option) {
    auto it = optionRank.find(option);
    if (it == optionRank.end()) return;
    if (auto* o = static_cast<COptionUI*>(optionControl(option))) o->Selected(true);
    if (auto* m = static_cast<COptionUI*>(markerControl(option))) m->Selected(true);
    // Read after the selection above: if that already led through selectPeriod() to a nested
    // promotion, the rank is 8 by now and the reordering is not done twice.
    const int old = it->second;
    if (old != 8) {
        if (old == 0) {
            for (auto& r : optionRank)
                if (r.second > 0) --r.second;
        } else {
            for (auto& r : optionRank)
                if (r.second == 8) r.second = old;
        }
        it->second = 8;
        updateVisibility();
    }
}

void CUIKlinePeriodWnd::selectPeriod(const std::string& option) {
    const Option* o = findOption(option);
    if (!o) return;
    currentOption = option;
    promoteOption(option);
    CChartManager* m = CChartManager::getInstance();
    // The chart type is set before the frame is checked, so it changes even when no series can be
    // switched. Line and 1 minute load the same series and differ just in this type.
    m->setChartType(paneName, option == "a_line" ? "Line" : "CandleStick");
    Velmor::NData::FrameManager* frames = Velmor::NData::FrameManager::getInstance();
    const std::shared_ptr<Velmor::NData::Frame> frame = frames ? frames->getFrame(frameName()) : nullptr;
    if (!frame || frame->getCoinKey().empty()) return;
    // The series key is the coin key with the period suffix appended, for example the coin key
    // followed by ".05m".
    m->switchSeries(paneName, frame->getCoinKey() + o->period);
    m->invalidate(paneName);
    if (hostView && ::IsWindow(hostView->GetHWND())) ::InvalidateRect(hostView->GetHWND(), nullptr, TRUE);
    const Velmor::NData::NamePath path(paneName);
    const int slot = Velmor::Chart::CChartObject::frameIndexOf(path);
    // Stores the period that InitWindow() reads back. The line option stores ".01m", so it is
    // restored as the 1-minute option.
    if (Velmor::Chart::TemplateConfigRegistry* registry = Velmor::Chart::TemplateConfigRegistry::getInstance())
        if (slot >= 0 && slot < Velmor::Chart::TemplateConfigRegistry::kSlots)
            if (Velmor::Chart::CTemplateConfig* config = registry->getActiveConfig(slot))
                config->setPeriod(path.getPart(1), o->period);
}

void CUIKlinePeriodWnd::openPeriodPopup() {
    CChartManager* m = CChartManager::getInstance();
    // The frame's registration is reset to null first; the new popup registers itself in its
    // InitWindow().
    m->registerChartWindow(nullptr, frameName());
    auto* popup = new CUIKlinePeriodExWnd(this);
    if (!popup->Create(m_hWnd, L"klinePeriodEx", WS_VISIBLE | WS_OVERLAPPEDWINDOW, HoverPopup::kExStyle, 0, 0, 300, 120))
        return;
    RECT bar;
    ::GetWindowRect(m_hWnd, &bar);
    // The popup's left edge lines up with the period control and its top with the bar, so it opens
    // over the control the mouse has just entered.
    const int left = periodControl ? static_cast<int>(periodControl->GetPos().left) : 0;
    ::MoveWindow(popup->GetHWND(), static_cast<int>(bar.left) + left, static_cast<int>(bar.top), kPopupWidth, kPopupHeight,
                 TRUE);
    popup->ShowWindow(true, false);
}

void CUIKlinePeriodWnd::openIndicatorPicker() {
    CChartManager* m = CChartManager::getInstance();
    m->registerChartWindow(nullptr, frameName());
    auto* picker = new CUITechIndexWnd(paneName, hostView);
    if (!picker->Create(m_hWnd, L"techIndexWnd", WS_VISIBLE | WS_OVERLAPPEDWINDOW, HoverPopup::kExStyle, 0, 0, 300, 120))
        return;
    RECT bar;
    ::GetWindowRect(m_hWnd, &bar);
    const int x0 = static_cast<int>(bar.left) + (techIndexControl ? static_cast<int>(techIndexControl->GetPos().left) : 0);
    const int y0 = static_cast<int>(bar.top);
    int x = x0, y = y0;
    MONITORINFO info{};
    // Windows requires the structure size to be set before the call.
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(::MonitorFromRect(&bar, MONITOR_DEFAULTTONEAREST), &info)) {
        // Keeps the picker inside the work area's right and bottom edges. With x0 = 1800 and a
        // right edge at 1920, x becomes 1740. If the monitor query fails, the unshifted position
        // stands.
        x = std::min(x0, static_cast<int>(info.rcWork.right) - kPickerWidth);
        y = std::min(y0, static_cast<int>(info.rcWork.bottom) - kPickerHeight);
    }
    // The left shield is as wide as the shift, 60 in that example, so it spans the strip between
    // the picker's edge and the indicator control. Without a shift it is hidden.
    if (CControlUI* shield = picker->shieldLeftControl()) {
        shield->SetFixedWidth(std::max(0, x0 - x));
        shield->SetVisible(x0 - x > 0);
    }
    ::MoveWindow(picker->GetHWND(), x, y, kPickerWidth, kPickerHeight, TRUE);
    picker->ShowWindow(true, false);
}

void CUIKlinePeriodWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = Velmor::Util::wideToAnsi(msg.pSender->GetName());
    const bool isOption = optionControls.count(name) != 0;
    if (msg.sType == DUI_MSGTYPE_MOUSEENTER) {
        if (msg.pSender == periodControl) {
            periodControl->SetBkColor(kHover);
            openPeriodPopup();
        } else if (msg.pSender == techIndexControl) {
            techIndexControl->SetBkColor(kHover);
            openIndicatorPicker();
        } else if (isOption) {
            msg.pSender->SetBkColor(kHover);
        }
    } else if (msg.sType == DUI_MSGTYPE_MOUSELEAVE) {
        if (msg.pSender == periodControl || msg.pSender == techIndexControl || isOption) msg.pSender->SetBkColor(kRest);
    } else if (msg.sType == DUI_MSGTYPE_SETCURSOR) {
        setHandCursor();
    } else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        // InitWindow() resets this count, and the first two selection changes after that are
        // ignored. Promoting the stored option there selects two controls, the option and its
        // marker.
        if (++selectCount < 3) return;
        // Names that are not options, such as a marker's, are dropped by findOption() inside.
        selectPeriod(name);
    }
}

LRESULT CUIKlinePeriodWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // A right press ends here and never reaches the base class.
    if (uMsg == WM_RBUTTONDOWN) {
        bHandled = true;
        return 0;
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

// ---- the popup ----

CUIKlinePeriodExWnd::CUIKlinePeriodExWnd(CUIKlinePeriodWnd* owner)
    : bar(owner), barWindow(owner->GetHWND()), frame(owner->frameName()), hoverPopup(*this) {}

CUIKlinePeriodExWnd::~CUIKlinePeriodExWnd() = default;

// Runs while the bar is creating the popup, so the bar can be used without the window check that
// Notify() needs later.
void CUIKlinePeriodExWnd::InitWindow() {
    findControls();
    applyWidths();
    currentOption = bar->currentOption;
    selectCurrent();
    CChartManager::getInstance()->registerChartWindow(this, frame);
    hoverPopup.opened();
}

void CUIKlinePeriodExWnd::selectCurrent() {
    // With no current option the lookup yields null and nothing is selected.
    if (auto* o = static_cast<COptionUI*>(optionControl(currentOption))) o->Selected(true);
}

void CUIKlinePeriodExWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = Velmor::Util::wideToAnsi(msg.pSender->GetName());
    const bool isOption = optionControls.count(name) != 0;
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        // Marker changes stop here, so selecting the marker below does not run this branch's work
        // again.
        if (!isOption) return;
        currentOption = name;
        if (auto* m = static_cast<COptionUI*>(markerControl(name))) m->Selected(true);
        // The bar's option is selected in turn; its selection change makes the bar switch.
        // (A layout change may have closed the bar while the popup stayed open.)
        if (::IsWindow(barWindow)) bar->promoteOption(name);
        // The popup is hidden rather than destroyed, so this handler can finish on a live object.
        ShowWindow(false, false);
    } else if (msg.sType == DUI_MSGTYPE_MOUSEENTER) {
        if (msg.pSender->GetName() == L"shield")
            Close(1);
        else if (isOption)
            msg.pSender->SetBkColor(CUIKlinePeriodWnd::kHover);
    } else if (msg.sType == DUI_MSGTYPE_MOUSELEAVE) {
        if (isOption) msg.pSender->SetBkColor(CUIKlinePeriodWnd::kRest);
    } else if (msg.sType == DUI_MSGTYPE_SETCURSOR) {
        setHandCursor();
    }
}

LRESULT CUIKlinePeriodExWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // The hover helper sees each message first, but its call does not stop the normal handling.
    hoverPopup.filter(uMsg);
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT CUIKlinePeriodExWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Unregisters before the object deletes itself in OnFinalMessage(), so the manager keeps no
    // pointer to a dead window. The manager may already be gone, hence the null test.
    if (CChartManager* m = CChartManager::peekInstance()) m->forgetChartWindow(this, frame);
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}
