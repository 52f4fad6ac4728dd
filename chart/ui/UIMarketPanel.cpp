/*
 * Holds a market board and a chart panel on the same area and shows one of them, depending on
 * whether the frame has a coin. InitWindow() creates both and subscribes to the frame's coin
 * change, and onFrameChanged() swaps them from then on. The children never call the panel: picking
 * a coin or pressing Esc changes the frame, and the frame's notice does the switching.
 */
#include "chart/ui/UIMarketPanel.h"

#include "chart/ui/UIChartPanel.h"
#include "chart/ui/UIMarketBoard.h"
#include "model/AccountManager.h"
#include "model/Frame.h"
#include "model/FrameManager.h"

using Velmor::NData::Frame;

namespace {
const DWORD kMarketPanelChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

UIMarketPanel::UIMarketPanel(const std::string& frameName) : FrameNamedObject(frameName) {}
UIMarketPanel::~UIMarketPanel() = default;

void UIMarketPanel::InitWindow() {
    std::shared_ptr<Frame> frame = Velmor::NData::FrameManager::getInstance()->getFrame(getFirstNamePart());
    const bool hasCoin = !frame->getCoinKey().empty();
    marketBoard = new UIMarketBoard(getFirstNamePart());
    // The style includes WS_VISIBLE, so each child is shown or hidden explicitly right after it is
    // created. The zero size lasts until OnSize() lays it out.
    marketBoard->Create(m_hWnd, L"UIMarketBoard", kMarketPanelChildStyle, 0, 0, 0, 0, 0);
    ::ShowWindow(marketBoard->GetHWND(), hasCoin ? SW_HIDE : SW_SHOW);
    chartPanel = new UIChartPanel(getFirstNamePart());
    chartPanel->Create(m_hWnd, L"UIChartPanel", kMarketPanelChildStyle, 0, 0, 0, 0, 0);
    ::ShowWindow(chartPanel->GetHWND(), hasCoin ? SW_SHOW : SW_HIDE);
    // Subscribed last, so that the first notice finds both children made.
    if (!coinChanged.active()) coinChanged = frame->coinChanged.subscribe([this](Frame& f) { onFrameChanged(f); });
}

LRESULT UIMarketPanel::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    RECT r{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &r);
    // The hidden child is sized too, so a later switch needs no layout. A pointer is null until
    // InitWindow() has created that child.
    for (CWindowWnd* child : {static_cast<CWindowWnd*>(marketBoard), static_cast<CWindowWnd*>(chartPanel)})
        if (child && ::IsWindow(child->GetHWND()))
            ::MoveWindow(child->GetHWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    return ChartWindowBase::OnSize(uMsg, wParam, lParam, bHandled);
}

void UIMarketPanel::onFrameChanged(Frame& frame) {
    const bool hasCoin = !frame.getCoinKey().empty();
    HWND board = marketBoard && ::IsWindow(marketBoard->GetHWND()) ? marketBoard->GetHWND() : nullptr;
    HWND charts = chartPanel && ::IsWindow(chartPanel->GetHWND()) ? chartPanel->GetHWND() : nullptr;
    HWND shown = hasCoin ? charts : board;
    HWND hidden = hasCoin ? board : charts;
    // Hidden first, and even when the other child has no window to show.
    if (hidden) ::ShowWindow(hidden, SW_HIDE);
    if (!shown) return;
    ::ShowWindow(shown, SW_SHOW);
    ::SetFocus(shown);
    ::SetForegroundWindow(shown);
}

LRESULT UIMarketPanel::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        bHandled = true;
        std::shared_ptr<Frame> frame = Velmor::NData::FrameManager::getInstance()->getFrame(getFirstNamePart());
        // Without a coin the board is already up, so Esc changes nothing but is still consumed.
        if (!frame->getCoinKey().empty()) {
            if (Velmor::NData::AccountManager* accounts = Velmor::NData::AccountManager::getInstance())
                accounts->clearCurrentAccount();
            // The empty key makes onFrameChanged() bring the board back. The account is cleared
            // before this, so listeners to the coin change already find it gone.
            frame->setCoinKey(std::string());
        }
        return 0;
    }
    return ChartWindowBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT UIMarketPanel::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Stops coin notices before the window is torn down.
    coinChanged.reset();
    return ChartWindowBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}
