/*
 * Runs a detached chart window from the choice of its name to the removal of its frame. The
 * constructor registers a frame under the name, and InitWindow finds the layout's controls,
 * creates the chart panel and subscribes to coin changes. From then on the frame holds the coin
 * key, and each change comes back through onFrameChanged to showCoin, which updates the title
 * band. The frame name is the link between window, panel, popups and frame manager, so the frame
 * must be registered before InitWindow looks it up.
 */
#include "chart/ui/FrameWnd.h"

#include <algorithm>

#include "chart/CChartManager.h"
#include "chart/ui/UICoinSelector.h"
#include "chart/ui/UIChartPanel.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "model/FrameManager.h"

using Velmor::NData::Frame;

namespace {
const DWORD kFrameWndChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
const UINT kFrameWndIcon = 107;
}  // namespace

// Searches from 1 upwards, so a closed window's number is used again first: with frame1 and frame3
// registered the answer is "frame2". An empty string also comes back when there is no frame
// manager.
std::string FrameWnd::nextFreeFrameName() {
    Velmor::NData::FrameManager* frames = Velmor::NData::FrameManager::getInstance();
    if (!frames) return std::string();
    for (int i = 1; i <= kMaxDetached; ++i) {
        const std::string name = "frame" + std::to_string(i);
        if (!frames->frames.containsKey(name)) return name;
    }
    return std::string();
}

FrameWnd* FrameWnd::openNext() {
    const std::string name = nextFreeFrameName();
    if (name.empty()) return nullptr;
    // The constructor takes the name before any window exists, which is why a failed Create has to
    // give it back.
    auto* window = new FrameWnd(name);
    // The layout gives the size.
    if (!window->Create(nullptr, L"", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0, 0, 0, 0)) {
        // Never created: no final message will delete it, nor remove its frame.
        Velmor::NData::FrameManager::getInstance()->removeFrame(name);
        delete window;
        return nullptr;
    }
    RECT rc{0, 0, 0, 0};
    ::GetWindowRect(window->GetHWND(), &rc);
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // Each side is limited on its own: a 1200 by 900 layout on a 1366 by 728 work area becomes
        // 1200 by 728.
        const int width = std::min<int>(rc.right - rc.left, work.right - work.left);
        const int height = std::min<int>(rc.bottom - rc.top, work.bottom - work.top);
        if (width != rc.right - rc.left || height != rc.bottom - rc.top)
            ::MoveWindow(window->GetHWND(), rc.left, rc.top, width, height, TRUE);
    }
    // Centring follows the resize because the position depends on the final size.
    window->CenterWindow();
    return window;
}

FrameWnd::FrameWnd(const std::string& frameName) : FrameNamedObject(frameName) {
    Velmor::NData::FrameManager::getInstance()->addFrame(frameName, this);
}

FrameWnd::~FrameWnd() = default;

void FrameWnd::InitWindow() {
    SetIcon(kFrameWndIcon);
    ::SetWindowTextW(m_hWnd, L"Velmor");
    coinSelector = m_PaintManager.FindControl(L"coin_selector");
    futuresDisplayButton = m_PaintManager.FindControl(L"FuturesDisplayChangebtn");
    minButton = m_PaintManager.FindControl(L"minbtn");
    maxButton = m_PaintManager.FindControl(L"maxbtn");
    restoreButton = m_PaintManager.FindControl(L"restorebtn");
    closeButton = m_PaintManager.FindControl(L"closebtn");
    chartPanel = new UIChartPanel(getFirstNamePart());
    chartPanel->Create(m_hWnd, L"UIChartPanel", kFrameWndChildStyle, 0, 2, 20, 200, 200);
    std::shared_ptr<Frame> frame = Velmor::NData::FrameManager::getInstance()->getFrame(getFirstNamePart());
    // The subscription reports only later changes, so a coin the frame already has is shown here.
    if (!frame->getCoinKey().empty()) showCoin(frame->getCoinKey());
    // The check keeps a repeated call from subscribing twice and handling each change twice.
    if (!coinChanged.active()) coinChanged = frame->coinChanged.subscribe([this](Frame& f) { onFrameChanged(f); });
    // A delivery moves a contract on to another period under the same key: the title names
    // the period it is now.
    if (!coinReplaced.active())
        coinReplaced = Velmor::NData::CoinList::getInstance()->replaced.subscribe(
            [this](Velmor::Util::List<std::shared_ptr<Velmor::NData::Coin>>*, const int&) {
                // The frame is looked up by name at each notice instead of being captured, so a
                // notice that finds no frame does nothing.
                std::shared_ptr<Frame> f = Velmor::NData::FrameManager::getInstance()->getFrame(getFirstNamePart());
                if (f && !f->getCoinKey().empty()) showCoin(f->getCoinKey());
            });
}

// A key that the coin list does not know gives an empty title and hides the futures button.
void FrameWnd::showCoin(const std::string& coinKey) {
    std::shared_ptr<Velmor::NData::Coin> coin = Velmor::NData::CoinList::getInstance()->find(coinKey);
    if (coinSelector) {
        coinSelector->SetText(coin ? coin->longName.c_str() : L"");
        coinSelector->SetVisible(true);
    }
    if (futuresDisplayButton) futuresDisplayButton->SetVisible(coin && coin->kind == Velmor::NData::COIN_FUTURES);
}

// An empty key leaves the title as it was.
void FrameWnd::onFrameChanged(Frame& frame) {
    const std::string& key = frame.getCoinKey();
    if (key.empty()) return;
    showCoin(key);
    std::shared_ptr<Velmor::NData::Coin> coin = Velmor::NData::CoinList::getInstance()->find(key);
    // A contract's delivery countdown comes with its delivery time.
    if (coin && coin->kind == Velmor::NData::COIN_FUTURES && Velmor::NData::CoinList::getInstance()->deliveryTimerStarter)
        Velmor::NData::CoinList::getInstance()->deliveryTimerStarter(key);
}

// Maximised, the panel fills the client area below the caption: 800 by 600 gives it 800 by 574 at
// (0, 26). Otherwise a 4 pixel border stays free at the left, right and bottom: the same area
// gives 792 by 570 at (4, 26). The clamps keep a very small window from producing negative sizes.
LRESULT FrameWnd::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
    if (restoreButton) restoreButton->SetVisible(zoomed);
    if (maxButton) maxButton->SetVisible(!zoomed);
    RECT r{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (chartPanel && ::IsWindow(chartPanel->GetHWND())) {
        if (zoomed)
            ::MoveWindow(chartPanel->GetHWND(), r.left, r.top + kCaptionHeight, width, std::max(0, height - kCaptionHeight), TRUE);
        else
            ::MoveWindow(chartPanel->GetHWND(), r.left + 4, r.top + kCaptionHeight, std::max(0, width - 8),
                         std::max(0, height - 30), TRUE);
    }
    return ChartWindowBase::OnSize(uMsg, wParam, lParam, bHandled);
}

void FrameWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    // Control positions are relative to the window, so its screen origin is added to place the
    // popups.
    RECT self{0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &self);
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        // The system commands are posted, so the window changes state only after this notification
        // has returned.
        if (msg.pSender == minButton)
            PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        else if (msg.pSender == maxButton)
            PostMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
        else if (msg.pSender == restoreButton)
            PostMessage(WM_SYSCOMMAND, SC_RESTORE);
        else if (msg.pSender == closeButton)
            Close(1);
        return;
    }
    if (msg.sType == DUI_MSGTYPE_MOUSEENTER) {
        if (msg.pSender == coinSelector)
            UICoinSelector::popup(m_hWnd, new UICoinSelector(getFirstNamePart()),
                                  msg.pSender->GetPos().left + self.left, self.top + 3);
        else if (msg.pSender == futuresDisplayButton)
            // The futures display popup belongs to the futures windows above the chart: the
            // chart manager was given its opener.
            if (const auto& open = Velmor::Chart::CChartManager::getInstance()->windowFactories().futuresDisplay)
                open(m_hWnd, getFirstNamePart(), msg.pSender->GetPos().left + self.left, self.top + 2);
    }
}

LRESULT FrameWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // A popup bound to the frame's chart stays where the chart was: it closes.
    if (uMsg == WM_MOVE)
        if (Velmor::Chart::CChartManager* charts = Velmor::Chart::CChartManager::peekInstance())
            charts->registerChartWindow(nullptr, getFirstNamePart());
    // The message is only observed here, so it stays unhandled and goes on to its usual
    // processing.
    bHandled = FALSE;
    return 0;
}

LRESULT FrameWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // Esc does not close a chart window.
    if (uMsg == WM_KEYUP && wParam == VK_ESCAPE) {
        bHandled = true;
        return 0;
    }
    return ChartWindowBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT FrameWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The subscription ends before the frame is removed, so the removal cannot call back into a
    // window being destroyed.
    coinChanged.reset();
    if (Velmor::NData::FrameManager* frames = Velmor::NData::FrameManager::peekInstance())
        frames->removeFrame(getFirstNamePart());
    return ChartWindowBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}
