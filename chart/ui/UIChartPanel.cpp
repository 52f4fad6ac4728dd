/*
 * Lays out a frame's chart view and tools palette above a strip of options, and turns changes of
 * those options into changes of the frame. InitWindow creates the two child windows, finds the
 * options and sets them from the frame; OnSize then gives the children their first real size.
 * Notify writes a user's choice to the template registry or the frame's flags first, and only then
 * arranges the children or notifies chartLayoutChanged, because listeners read the stored state
 * back.
 */
#include "chart/ui/UIChartPanel.h"

#include "chart/CChartManager.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/ui/UIChartView.h"
#include "model/Frame.h"
#include "model/FrameManager.h"

using Velmor::NData::Frame;

namespace {

const DWORD kChartPanelChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// The position is the layout number: Notify stores the index as the active layout and InitWindow
// selects by it, so a reordering would change what stored numbers mean.
const wchar_t* const kChartPanelLayoutNames[UIChartPanel::kLayouts] = {
    L"layout_default", L"layout_dual_horz", L"layout_dual_vert", L"layout_triple", L"layout_triple_handstand", L"layout_quad"};

}  // namespace

UIChartPanel::UIChartPanel(const std::string& frameName) : FrameNamedObject(frameName) {}
UIChartPanel::~UIChartPanel() = default;

std::shared_ptr<Frame> UIChartPanel::frame() const {
    // An unknown frame throws: the window's message boundary reports it.
    return Velmor::NData::FrameManager::getInstance()->getFrame(getFirstNamePart());
}

// The frame's layout is the active layout of its template slot.
int UIChartPanel::frameLayout() const {
    Velmor::Chart::TemplateSlot* slot = Velmor::Chart::TemplateConfigRegistry::getInstance()->getSlot(getFrameIndex());
    // With no slot the answer is -1, for which getLayoutOption gives null, so no layout option
    // gets selected.
    return slot ? slot->activeLayout : -1;
}

void UIChartPanel::InitWindow() {
    // Fetched before a child is created, so an unknown frame throws while there is still nothing
    // half built.
    std::shared_ptr<Frame> f = frame();
    // A plain pointer is enough: the view deletes itself in its OnFinalMessage. It starts at 0 x 0
    // and is sized by arrangeChildren.
    chartView = new UIChartView(getFirstNamePart());
    chartView->Create(m_hWnd, L"VelmorUIChartView", kChartPanelChildStyle, 0, 0, 0, 0, 0);
    // The drawing-tools palette, made for the panel by the factory the chart manager was given.
    const auto& makePalette = Velmor::Chart::CChartManager::getInstance()->windowFactories().toolsPanel;
    if (makePalette) toolsPanel = makePalette(getFirstNamePart());
    if (toolsPanel) {
        toolsPanel->Create(m_hWnd, L"VelmorUIChartToolsPanel", kChartPanelChildStyle, 0, 0, 0, 0, 0);
        ::ShowWindow(toolsPanel->GetHWND(), f->chartFlags[Frame::kShowTools] ? SW_SHOW : SW_HIDE);
    }
    // A name missing from the skin leaves a null pointer, which the code below and Notify check
    // for. The cast is unchecked, so these names must belong to options in the skin.
    for (int i = 0; i < kLayouts; ++i)
        layoutOptions[i] = static_cast<COptionUI*>(m_PaintManager.FindControl(kChartPanelLayoutNames[i]));
    showToolsOption = static_cast<COptionUI*>(m_PaintManager.FindControl(L"show_tools"));
    showOrderBookOption = static_cast<COptionUI*>(m_PaintManager.FindControl(L"show_order_book"));
    showTradeHistoryOption = static_cast<COptionUI*>(m_PaintManager.FindControl(L"show_trade_history"));
    // The options report what they are set to here; the frame is in that state already.
    initialising = true;
    const int layout = frameLayout();
    if (COptionUI* option = getLayoutOption(layout)) option->Selected(true);
    if (showToolsOption) showToolsOption->Selected(f->chartFlags[Frame::kShowTools] != 0);
    if (showOrderBookOption) showOrderBookOption->Selected(f->chartFlags[Frame::kShowOrderBook] != 0);
    if (showTradeHistoryOption) showTradeHistoryOption->Selected(f->chartFlags[Frame::kShowTradeHistory] != 0);
    initialising = false;
}

LRESULT UIChartPanel::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    arrangeChildren();
    return ChartWindowBase::OnSize(uMsg, wParam, lParam, bHandled);
}

void UIChartPanel::arrangeChildren() {
    std::shared_ptr<Frame> f = frame();
    RECT r{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &r);
    // Keeps the height from going negative in a small window: a client height of 20 gives 20 - 25
    // = -5, raised to 0.
    r.bottom = std::max(r.top, r.bottom - static_cast<LONG>(kStripHeight));
    const int width = r.right - r.left, height = r.bottom - r.top;
    const bool tools = f->chartFlags[Frame::kShowTools] != 0;
    if (toolsPanel && ::IsWindow(toolsPanel->GetHWND())) {
        if (tools) {
            ::ShowWindow(toolsPanel->GetHWND(), SW_SHOW);
            ::MoveWindow(toolsPanel->GetHWND(), 0, 0, kToolsWidth, height, TRUE);
        } else {
            ::ShowWindow(toolsPanel->GetHWND(), SW_HIDE);
        }
    }
    if (chartView && ::IsWindow(chartView->GetHWND())) {
        // A client width of 300 puts the view at 35 with a width of 265; a width of 30 gives 0
        // instead of -5. No repaint is asked for, as the view invalidates itself on its size and
        // move messages.
        if (tools)
            ::MoveWindow(chartView->GetHWND(), kToolsWidth, 0, std::max(0, width - kToolsWidth), height, FALSE);
        else
            ::MoveWindow(chartView->GetHWND(), 0, 0, width, height, FALSE);
    }
}

void UIChartPanel::Notify(TNotifyUI& msg) {
    // While InitWindow sets the options, their reports stop here; the order-book one would
    // otherwise force the charts to be built again.
    if (msg.sType != DUI_MSGTYPE_SELECTCHANGED || initialising) return;
    std::shared_ptr<Frame> f = frame();
    for (int i = 0; i < kLayouts; ++i) {
        // The null check keeps a message without a sender from matching an option the skin lacks.
        if (msg.pSender != layoutOptions[i] || !layoutOptions[i]) continue;
        if (frameLayout() == i) return;
        // Stored first (and saved), then the view builds the charts in it.
        Velmor::Chart::TemplateConfigRegistry::getInstance()->setActiveLayout(getFrameIndex(), i);
        // Not forced: the view sees by itself that the layout number differs from its last one and
        // rebuilds.
        f->chartLayoutChanged.notify(*f, false);
        return;
    }
    if (msg.pSender == showToolsOption && showToolsOption) {
        f->chartFlags[Frame::kShowTools] = showToolsOption->IsSelected() ? 1 : 0;
        // The palette changes only the geometry, so the charts are not built again.
        arrangeChildren();
    } else if (msg.pSender == showOrderBookOption && showOrderBookOption) {
        f->chartFlags[Frame::kShowOrderBook] = showOrderBookOption->IsSelected() ? 1 : 0;
        // Forced, because the layout number stays the same and the view would otherwise only
        // switch the series of its panes.
        f->chartLayoutChanged.notify(*f, true);
    } else if (msg.pSender == showTradeHistoryOption && showTradeHistoryOption) {
        f->chartFlags[Frame::kShowTradeHistory] = showTradeHistoryOption->IsSelected() ? 1 : 0;
        f->chartLayoutChanged.notify(*f, true);
    }
}
