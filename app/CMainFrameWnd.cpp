#include "app/CMainFrameWnd.h"

#include <time.h>

#include <algorithm>
#include <chrono>

#include "app/ActivityWnd.h"
#include "app/Application.h"
#include "app/OrderWindowPlacement.h"
#include "app/PriceAlertWnd.h"
#include "app/VersionInfoWnd.h"
#include "app/login/CLoginWnd.h"
#include "chart/ui/UIMarketBoard.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "model/FrameManager.h"
#include "model/PriceAlertManager.h"
#include "platform/system/system.h"
#include "push/ExchangeSioClientMap.h"
#include "rest/transport/RestLinkNotice.h"
#include "store/PendingSaves.h"
#include "store/PropertyManager.h"
#include "tasks/DeliveryTimerTask.h"

using Velmor::NData::AccountList;
using Velmor::NData::Frame;
using Velmor::NData::FrameManager;

namespace {

CMainFrameWnd* g_mainFrame = nullptr;

MainFrameFactories& installedFactories() {
    static MainFrameFactories* factories = new MainFrameFactories;
    return *factories;
}

const DWORD kFrameStyle = 0x10CF0000;    // visible, overlapped window
const DWORD kFrameExStyle = 0x00060000;  // app window, static edge
const DWORD kChildStyle = 0x56000000;    // child, visible, clipping siblings and children
const DWORD kDialogStyle = 0x96C80000;

bool isLive(HWND h) { return h && ::IsWindow(h); }

// Processor time of the calling thread, in milliseconds.
double threadCpuMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

RECT windowRect(HWND h) {
    RECT rc{};
    ::GetWindowRect(h, &rc);
    return rc;
}

RECT workAreaOf(HWND h) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

bool liesWithin(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Moves a window to (x, y) keeping its size, and shows it.
void moveAndShowAt(HWND h, int x, int y) {
    const RECT rc = windowRect(h);
    ::MoveWindow(h, x, y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ::ShowWindow(h, SW_SHOW);
}

bool hasCurrentAccount() {
    AccountList* accounts = AccountList::peekInstance();
    return accounts && accounts->getCurrentIndex() >= 0;
}

bool someAccountLoggedIn() {
    AccountList* accounts = AccountList::peekInstance();
    for (int i = 0; accounts && i < accounts->size(); ++i)
        if (accounts->get(i)->isLoggedIn()) return true;
    return false;
}

// Creates a window object the frame was given; the object goes when creation fails.
HWND createGiven(CWindowWnd* window, HWND parent, LPCTSTR title, DWORD style, DWORD exStyle, int x, int y, int w,
                 int h) {
    if (!window) return nullptr;
    HWND made = window->Create(parent, title, style, exStyle, x, y, w, h);
    if (!made) delete window;
    return made;
}

}  // namespace

void CMainFrameWnd::setFactories(MainFrameFactories factories) { installedFactories() = std::move(factories); }

CMainFrameWnd* CMainFrameWnd::getInstance() {
    if (!g_mainFrame) {
        auto* frame = new CMainFrameWnd(installedFactories());
        if (!frame->Create(nullptr, L"", kFrameStyle, kFrameExStyle, 0, 0, 800, 600)) {
            delete frame;
            return nullptr;
        }
        // Made before its skin said how small it may be: brought up to that size.
        const RECT made = windowRect(frame->GetHWND());
        ::SetWindowPos(frame->GetHWND(), nullptr, 0, 0, made.right - made.left, made.bottom - made.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        frame->ShowWindow(false, false);
        frame->CenterWindow();
    }
    if (g_mainFrame->ready) g_mainFrame->ShowWindow(true, true);
    return g_mainFrame;
}

CMainFrameWnd* CMainFrameWnd::peekInstance() { return g_mainFrame; }

CMainFrameWnd::CMainFrameWnd(MainFrameFactories factories) : factories(std::move(factories)) {
    g_mainFrame = this;
    // The frame exists from here on: every pane finds "frame0" and its window.
    if (FrameManager* frames = FrameManager::getInstance()) frames->addFrame(frameName, this);
}

CMainFrameWnd::~CMainFrameWnd() {
    unsubscribeAll();
    if (g_mainFrame == this) g_mainFrame = nullptr;
    Application* app = Application::getInstance();
    if (app->getMainFrame() == this) app->setMainFrame(nullptr);
}

std::shared_ptr<Frame> CMainFrameWnd::frame() const {
    FrameManager* frames = FrameManager::peekInstance();
    if (!frames || !frames->frames.containsKey(frameName)) return nullptr;
    return frames->getFrame(frameName);
}

PriceAlertWnd* CMainFrameWnd::getPriceAlertWnd() const { return isLive(priceAlertWindow) ? priceAlert : nullptr; }

void CMainFrameWnd::InitWindow() {
    Application::getInstance()->setMainFrame(this);
    SetIcon(107);
    ::SetWindowTextW(m_hWnd, L"Velmor");
    logoButton = m_PaintManager.FindControl(L"logo_btn");
    coinButton = m_PaintManager.FindControl(L"klineSource");
    newWindowButton = m_PaintManager.FindControl(L"new_window");
    priceAlertButton = m_PaintManager.FindControl(L"pricealert");
    futuresDisplayButton = m_PaintManager.FindControl(L"FuturesDisplayChangebtn");
    loginButton = m_PaintManager.FindControl(L"loginbtn");
    activityLayout = m_PaintManager.FindControl(L"activity_layout");
    activityButton = m_PaintManager.FindControl(L"activity_btn");
    linkNoticeLabel = m_PaintManager.FindControl(L"link_notice");
    showCoinControls();
    if (priceAlertButton) priceAlertButton->SetVisible(true);
    // A detached chart window needs the chart engine's window.
    if (newWindowButton) newWindowButton->SetVisible(static_cast<bool>(factories.openChartWindow));
    minButton = m_PaintManager.FindControl(L"minbtn");
    maxButton = m_PaintManager.FindControl(L"maxbtn");
    restoreButton = m_PaintManager.FindControl(L"restorebtn");
    closeButton = m_PaintManager.FindControl(L"closebtn");
    if (minButton) minButton->SetFocus();
    spotOrderWasVisible = futuresTradeWasVisible = false;
    handler.postDelayed([this] { runStage(1); }, kStageDelayMs);
}

void CMainFrameWnd::showCoinControls() {
    std::shared_ptr<Frame> f = frame();
    Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
    auto coin = f && coins && !f->getCoinKey().empty() ? coins->find(f->getCoinKey()) : nullptr;
    if (coinButton) {
        if (coin) coinButton->SetText(coin->longName.c_str());
        coinButton->SetVisible(coin != nullptr);
    }
    if (futuresDisplayButton) futuresDisplayButton->SetVisible(coin && coin->kind == Velmor::NData::COIN_FUTURES);
}

// ---- staged construction ----

void CMainFrameWnd::runStage(int stage) {
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = threadCpuMs();
    switch (stage) {
        case 1: createMarketStage(); break;
        case 2: createTradePanel(); break;
        case 3: createSpotOrderWindow(); break;
        case 4: createFuturesTradeWindow(); break;
        case 5: createPriceAlertWindow(true); break;
        default: finishConstruction(); break;
    }
    stageTimes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    stageCpuTimes.push_back(threadCpuMs() - cpuBegin);
    if (stage < kStageCount) handler.postDelayed([this, stage] { runStage(stage + 1); }, kStageDelayMs);
}

void CMainFrameWnd::createMarketStage() {
    // The chart engine's market panel when there is one; until then the market board.
    CWindowWnd* stage = factories.marketPanel ? factories.marketPanel(frameName) : new UIMarketBoard(frameName);
    const wchar_t* title = factories.marketPanel ? L"UIMarketPanel" : L"UIMarketBoard";
    marketStage = createGiven(stage, m_hWnd, title, kChildStyle, 0, 2, 20, 200, 200);
    if (marketStage) ::ShowWindow(marketStage, SW_HIDE);
}

void CMainFrameWnd::createTradePanel() {
    // The market takes the place it fills while no account is current now rather than in
    // the last stage: making its picture for that size is a stage's worth of work.
    if (isLive(marketStage)) {
        const RECT area = paneArea();
        ::MoveWindow(marketStage, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    }
    if (!factories.tradePanel) return;
    MainFrameTradePanel* panel = factories.tradePanel(frameName);
    if (!panel) return;
    tradePanelWindow = createGiven(panel->tradePanelWindow(), m_hWnd, L"UITradePanel", kChildStyle, 0, 2, 20, 200, 200);
    tradePanel = tradePanelWindow ? panel : nullptr;
    if (tradePanelWindow) ::ShowWindow(tradePanelWindow, SW_HIDE);
}

// The order windows are made hidden, not shown and hidden at once: a show starts their
// subscriptions and tells the window system to map them, only for both to be undone.
void CMainFrameWnd::createSpotOrderWindow() {
    if (!factories.spotOrderWindow) return;
    spotOrderWindow = createGiven(factories.spotOrderWindow(frameName), m_hWnd, L"SpotOrderTradeWnd",
                                  kDialogStyle & ~WS_VISIBLE, WS_EX_TOPMOST, 2, 20, 800, 200);
}

void CMainFrameWnd::createFuturesTradeWindow() {
    if (!factories.futuresTradeWindow) return;
    futuresTradeWindow = createGiven(factories.futuresTradeWindow(frameName), m_hWnd, L"FuturesTradeWnd",
                                     kDialogStyle & ~WS_VISIBLE, WS_EX_TOPMOST, 2, 20, 800, 200);
}

void CMainFrameWnd::createPriceAlertWindow(bool centred) {
    auto* wnd = new PriceAlertWnd;
    // Made hidden, so that it reads the alerts only when it is first shown; its layout gives
    // its size (made without one, it gets a picture only once).
    priceAlertWindow = createGiven(wnd, m_hWnd, L"PriceAlertWnd", kDialogStyle & ~WS_VISIBLE, WS_EX_TOOLWINDOW, 2, 20,
                                   0, 0);
    priceAlert = priceAlertWindow ? wnd : nullptr;
    if (!priceAlert) return;
    if (centred) priceAlert->CenterWindow();
    priceAlert->ShowWindow(false, false);
}

void CMainFrameWnd::finishConstruction() {
    // An alarm that went off while the frame was being built sounds and flashes now.
    Velmor::NData::PriceAlertManager* alarm = Velmor::NData::PriceAlertManager::getInstance();
    if (alarm && alarm->soundOn) onAlarm(Velmor::NData::kSoundOn);
    if (alarm && alarm->flashOn) onAlarm(Velmor::NData::kFlashOn);

    if (std::shared_ptr<Frame> f = frame()) {
        modelSubscriptions.push_back(f->coinChanged.subscribe([this](Frame&) { onCoinChanged(); }));
        modelSubscriptions.push_back(f->layoutRequested.subscribe([this](Frame&) { layoutPanels(); }));
        modelSubscriptions.push_back(f->tradeRequested.subscribe([this](Frame&) { onTradeWindowRequested(); }));
        modelSubscriptions.push_back(f->popupOpened.subscribe([this](Frame&) { onPopupOpened(); }));
        modelSubscriptions.push_back(f->popupClosed.subscribe([this](Frame&) { onPopupClosed(); }));
    }
    // A delivery moves a contract on to another period under the same key: the title band
    // names the period it is now.
    if (Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance())
        modelSubscriptions.push_back(coins->replaced.subscribe(
            [this](Velmor::Util::List<std::shared_ptr<Velmor::NData::Coin>>*, const int&) { showCoinControls(); }));
    if (FrameManager* frames = FrameManager::getInstance())
        modelSubscriptions.push_back(frames->framesChanged.subscribe([this](int count) {
            if (newWindowButton) newWindowButton->SetEnabled(count < kMaxFrames);
        }));
    if (alarm) modelSubscriptions.push_back(alarm->alarmListeners.subscribe([this](int s) { onAlarm(s); }));
    if (Velmor::NData::PropertyManager* settings = Velmor::NData::PropertyManager::getInstance())
        modelSubscriptions.push_back(settings->changeListeners.subscribe([this](int code) {
            if (code == Velmor::NData::kActivityImageSet) refreshActivityBanner();
        }));
    refreshActivityBanner();
    followMarketLinks();
    ready = true;
    if (isLive(marketStage)) ::ShowWindow(marketStage, SW_SHOW);
    if (isLive(tradePanelWindow)) ::ShowWindow(tradePanelWindow, SW_SHOW);
    layoutPanels();
}

// ---- layout ----

int CMainFrameWnd::tradePanelHeight() const {
    if (!isLive(tradePanelWindow)) return absentPanelHeight;
    const RECT rc = windowRect(tradePanelWindow);
    return rc.bottom - rc.top;
}

int CMainFrameWnd::rememberedTradePanelHeight() const {
    return isLive(tradePanelWindow) ? tradePanel->getRememberedHeight() : absentPanelHeight;
}

void CMainFrameWnd::setRememberedTradePanelHeight(int height) {
    if (isLive(tradePanelWindow))
        tradePanel->setRememberedHeight(height);
    else
        absentPanelHeight = height;
}

RECT CMainFrameWnd::paneArea() const {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int left = client.left, top = client.top + kCaptionHeight;
    int width = client.right - client.left, height = client.bottom - client.top;
    if (::IsZoomed(m_hWnd)) {
        height -= kCaptionHeight;
    } else {
        left += 4;
        width -= 8;
        height -= kCaptionHeight + 4;
    }
    return RECT{left, top, left + std::max(width, 0), top + std::max(height, 0)};
}

void CMainFrameWnd::layoutPanels() {
    if (!ready) return;
    const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
    if (restoreButton) restoreButton->SetVisible(zoomed);
    if (maxButton) maxButton->SetVisible(!zoomed);
    const RECT area = paneArea();
    const int left = area.left, top = area.top, width = area.right - area.left, height = area.bottom - area.top;
    if (hasCurrentAccount()) {
        int h;
        if (isLive(tradePanelWindow) && tradePanel->isMaximised()) {
            h = height;
        } else if (height < kDefaultTradePanelHeight) {
            h = std::max(tradePanelHeight(), 0);
        } else {
            h = rememberedTradePanelHeight() == -1 ? kDefaultTradePanelHeight
                                                    : std::min(std::max(tradePanelHeight(), kMinTradePanelHeight), height);
            setRememberedTradePanelHeight(h);
        }
        const int marketHeight = std::max(height - h, 0);
        if (isLive(tradePanelWindow)) {
            ::MoveWindow(tradePanelWindow, left, top + marketHeight, width, h, TRUE);
            ::ShowWindow(tradePanelWindow, SW_SHOW);
        }
        if (isLive(marketStage)) {
            ::MoveWindow(marketStage, left, top, width, marketHeight, TRUE);
            ::ShowWindow(marketStage, SW_SHOW);
        }
    } else {
        if (isLive(marketStage)) {
            ::MoveWindow(marketStage, left, top, width, height, TRUE);
            ::ShowWindow(marketStage, SW_SHOW);
        }
        for (HWND h : {tradePanelWindow, spotOrderWindow, futuresTradeWindow})
            if (isLive(h)) ::ShowWindow(h, SW_HIDE);
    }
}

LRESULT CMainFrameWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    SIZE least = m_PaintManager.GetMinInfo();
    // Never more than the screen it is on can hold: a window wider than the work area has its
    // title band's buttons past the screen's edge, and a manager that keeps the minimum cannot
    // maximise it to the work area.
    const RECT work = workAreaOf(m_hWnd);
    if (work.right > work.left && work.bottom > work.top) {
        least.cx = std::min<LONG>(least.cx, work.right - work.left);
        least.cy = std::min<LONG>(least.cy, work.bottom - work.top);
    }
    auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
    if (limits) {
        limits->ptMinTrackSize.x = std::max<LONG>(limits->ptMinTrackSize.x, least.cx);
        limits->ptMinTrackSize.y = std::max<LONG>(limits->ptMinTrackSize.y, least.cy);
    }
    bHandled = TRUE;
    return 0;
}

LRESULT CMainFrameWnd::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    layoutPanels();
    return OWindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
}

// ---- order windows ----

void CMainFrameWnd::placeOrderWindow(HWND window) {
    if (!isLive(window)) return;
    const HWND anchor = isLive(tradePanelWindow) ? tradePanelWindow : m_hWnd;
    const RECT work = workAreaOf(anchor);
    const RECT rc = windowRect(window);
    // Where it is counts on the screen it is on: the trader may have moved it to another one,
    // or against an edge.
    const bool onScreen = liesWithin(rc, workAreaOf(window));
    if (::IsWindowVisible(window) && onScreen) return;
    bool& placed = window == spotOrderWindow ? spotOrderPlaced : futuresTradePlaced;
    // Back where the trader had it, while that is still on the screen.
    if (placed && onScreen) {
        moveAndShowAt(window, rc.left, rc.top);
        return;
    }
    placed = true;
    // Its first showing, or one off the screen now: where it hides none of this window's
    // controls. The title band moves the window; the trade panel is lists and buttons
    // throughout.
    std::vector<RECT> taken = OrderWindowPlacement::controlsOf(m_hWnd);
    const RECT self = windowRect(m_hWnd);
    taken.push_back(RECT{self.left, self.top, self.right, self.top + kCaptionHeight});
    if (isLive(tradePanelWindow) && ::IsWindowVisible(tradePanelWindow)) taken.push_back(windowRect(tradePanelWindow));
    const POINT at = OrderWindowPlacement::placeFor(SIZE{rc.right - rc.left, rc.bottom - rc.top}, work, taken);
    moveAndShowAt(window, at.x, at.y);
}

void CMainFrameWnd::onTradeWindowRequested() {
    ActivityWnd::closeIfOpen();
    if (hasCurrentAccount()) {
        std::shared_ptr<Frame> f = frame();
        Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
        auto coin = f && coins ? coins->find(f->getCoinKey()) : nullptr;
        if (coin && coin->kind == Velmor::NData::COIN_FUTURES) {
            if (isLive(spotOrderWindow)) ::ShowWindow(spotOrderWindow, SW_HIDE);
            placeOrderWindow(futuresTradeWindow);
        } else {
            if (isLive(futuresTradeWindow)) ::ShowWindow(futuresTradeWindow, SW_HIDE);
            placeOrderWindow(spotOrderWindow);
        }
        return;
    }
    // The chart keeps its coin: an account of another site made current would move it to
    // that site's BTC, and the order window would then trade another coin in another currency
    // without a word (a CNY price typed into a USD form).
    if (std::shared_ptr<Velmor::NData::Account> account = accountForChartCoin())
        Velmor::NData::AccountManager::getInstance()->setCurrentAccount(account);
    else
        openLoginWindow();
}

std::shared_ptr<Velmor::NData::Account> CMainFrameWnd::accountForChartCoin() const {
    // The site of the chart's coin; on the board (no coin) any site will do.
    std::shared_ptr<Frame> f = frame();
    Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
    auto coin = f && coins && !f->getCoinKey().empty() ? coins->find(f->getCoinKey()) : nullptr;
    const std::string site = coin ? coin->getSite() : std::string();
    const auto fits = [&site](const std::shared_ptr<Velmor::NData::Account>& account) {
        return account && account->isLoggedIn() && (site.empty() || account->getFirstNamePart() == site);
    };
    // The account the trader had chosen before the selection was cleared (Esc back to the
    // board, the trade panel closed) comes back while it can trade the coin: trading on
    // another one the trader did not pick would go unnoticed.
    if (auto previous = Velmor::NData::AccountManager::getInstance()->lastClearedAccount(); fits(previous))
        return previous;
    AccountList* accounts = AccountList::peekInstance();
    for (int i = 0; accounts && i < accounts->size(); ++i)
        if (fits(accounts->get(i))) return accounts->get(i);
    return nullptr;
}

// ---- login ----

bool CMainFrameWnd::isLoginWindowOpen() const { return CLoginWnd::isOpen(); }

void CMainFrameWnd::openLoginWindow() {
    // Over the main frame, modal from the next loop turn; one at a time.
    CLoginWnd::openModal(m_hWnd);
}

// ---- listeners ----

void CMainFrameWnd::onCoinChanged() {
    showCoinControls();
    std::shared_ptr<Frame> f = frame();
    Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
    auto coin = f && coins && !f->getCoinKey().empty() ? coins->find(f->getCoinKey()) : nullptr;
    if (coin && coin->kind == Velmor::NData::COIN_FUTURES) Velmor::TASK::DeliveryTimerTask::start(coin->getKey());
}

void CMainFrameWnd::onPopupOpened() {
    spotOrderWasVisible = isLive(spotOrderWindow) && ::IsWindowVisible(spotOrderWindow);
    futuresTradeWasVisible = isLive(futuresTradeWindow) && ::IsWindowVisible(futuresTradeWindow);
    for (HWND h : {spotOrderWindow, futuresTradeWindow})
        if (isLive(h)) ::ShowWindow(h, SW_HIDE);
}

void CMainFrameWnd::onPopupClosed() {
    // A popup tells it from its destruction, which may be part of this window's own (owned
    // windows go first) or of the quit: the order windows come back on the next turn of the
    // loop, through this window's Handler, which dies with it, and not while quitting.
    handler.post([this] {
        if (Application::getInstance()->isQuitting()) return;
        if (spotOrderWasVisible || futuresTradeWasVisible) onTradeWindowRequested();
    });
}

void CMainFrameWnd::onCurrentAccountChanged() {
    layoutPanels();
    if (!hasCurrentAccount()) {
        if (loginButton) loginButton->SetText(someAccountLoggedIn() ? L"交易" : L"登录/交易");
        return;
    }
    if (std::shared_ptr<Frame> f = frame()) f->tradeRequested.notify(*f);
    if (loginButton) loginButton->SetText(L"交易");
}

void CMainFrameWnd::subscribeCurrentAccount() {
    if (currentAccountSubscription.active()) return;
    if (AccountList* accounts = AccountList::getInstance())
        currentAccountSubscription = accounts->currentChanged.subscribe(
            [this](Velmor::Util::List<std::shared_ptr<Velmor::NData::Account>>*, const int&) {
                onCurrentAccountChanged();
            });
}

void CMainFrameWnd::onAlarm(int signal) {
    switch (signal) {
        case Velmor::NData::kSoundOn:
            ::PlaySoundW(L"1.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP);
            break;
        case Velmor::NData::kSoundOff:
            ::PlaySoundW(nullptr, nullptr, 0);
            break;
        case Velmor::NData::kFlashOn:
        case Velmor::NData::kFlashOff: {
            FLASHWINFO flash{};
            flash.cbSize = sizeof flash;
            flash.hwnd = m_hWnd;
            flash.dwFlags = signal == Velmor::NData::kFlashOn ? (FLASHW_ALL | FLASHW_TIMER) : FLASHW_STOP;
            flash.uCount = 0;
            flash.dwTimeout = 0;
            ::FlashWindowEx(&flash);
            break;
        }
        default:
            break;
    }
}

void CMainFrameWnd::refreshActivityBanner() {
    Velmor::NData::PropertyManager* settings = Velmor::NData::PropertyManager::getInstance();
    const bool offered = settings && settings->hasString("activity_url");
    if (activityLayout) activityLayout->SetVisible(offered);
    if (offered) ActivityWnd::show(m_hWnd);
}

void CMainFrameWnd::followMarketLinks() {
    // What keeps every request from going through (a CA bundle that cannot be used, replies
    // that cannot be read) is said here too, where the windows that wait for data are.
    modelSubscriptions.push_back(Velmor::API::RestLinkNotice::instance().changed.subscribe(
        [this](const Velmor::API::RestLinkNotice&) { showLinkNotices(); }));
    // So is a change of the local data that a file has not taken yet (another program holds
    // it): it must not pass for saved while the program waits to write it.
    modelSubscriptions.push_back(Velmor::DB::PendingSaves::instance().changed.subscribe(
        [this](const Velmor::DB::PendingSaves&) { showLinkNotices(); }));
    showLinkNotices();
    // Without the program's site connections (a frame made on its own) there is nothing to say.
    Velmor::SIO::ExchangeSioClientMap* sites = Velmor::SIO::ExchangeSioClientMap::peekInstance();
    if (!sites) return;
    linkNotice = std::make_unique<Velmor::PushLinkNotice>([this](const std::wstring& text) {
        pushNoticeText = text;
        showLinkNotices();
    });
    const auto clients = sites->values();
    for (int i = 0; i < clients->size(); ++i) linkNotice->follow(*clients->get(i));
}

void CMainFrameWnd::showLinkNotices() {
    std::wstring text = pushNoticeText;
    const std::wstring rest = Velmor::API::RestLinkNotice::instance().text();
    if (!rest.empty()) text += (text.empty() ? L"" : L"；") + rest;
    const std::wstring unsaved = Velmor::DB::PendingSaves::instance().text();
    if (!unsaved.empty()) text += (text.empty() ? L"" : L"；") + unsaved;
    // The label stays in the band, empty while every link is fine: it holds the buttons after
    // it in their places.
    if (linkNoticeLabel) linkNoticeLabel->SetText(text.c_str());
}

void CMainFrameWnd::showPriceAlertWindow() {
    if (isLive(priceAlertWindow) && ::IsWindowVisible(priceAlertWindow)) {
        ::SetForegroundWindow(priceAlertWindow);
        return;
    }
    // One that was destroyed is made again where the button is.
    if (!isLive(priceAlertWindow)) createPriceAlertWindow(false);
    if (!priceAlert) return;
    const RECT self = windowRect(m_hWnd);
    const int right = priceAlertButton ? priceAlertButton->GetPos().right : 0;
    priceAlert->showAt(self.left + right, self.top + 25);
}

void CMainFrameWnd::openDetachedChartWindow() {
    if (factories.openChartWindow) factories.openChartWindow();
}

// ---- messages ----

void CMainFrameWnd::Notify(TNotifyUI& msg) {
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    const RECT self = windowRect(m_hWnd);
    if (msg.sType == L"click") {
        if (name == L"logo_btn") {
            VersionInfoWnd::open(m_hWnd);
        } else if (name == L"new_window") {
            openDetachedChartWindow();
        } else if (name == L"activity_btn") {
            refreshActivityBanner();
        } else if (name == L"pricealert") {
            showPriceAlertWindow();
        } else if (name == L"loginbtn") {
            if (std::shared_ptr<Frame> f = frame()) f->tradeRequested.notify(*f);
        } else if (name == L"minbtn") {
            PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        } else if (name == L"maxbtn") {
            PostMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        } else if (name == L"restorebtn") {
            PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        } else if (name == L"closebtn") {
            Close(IDOK);
        } else if (name == L"download") {
            if (isLive(tradePanelWindow)) ::ShowWindow(tradePanelWindow, SW_SHOW);
            if (auto* option = dynamic_cast<COptionUI*>(msg.pSender)) option->Selected(true);
        } else if (name == L"klineSource") {
            if (factories.coinSelector) factories.coinSelector(m_hWnd, frameName, self.left + msg.pSender->GetPos().left, self.top + 3);
        }
        return;
    }
    if (msg.sType == L"mouseenter") {
        if (name == L"klineSource" && factories.coinSelector)
            factories.coinSelector(m_hWnd, frameName, self.left + msg.pSender->GetPos().left, self.top + 3);
        else if (name == L"FuturesDisplayChangebtn" && factories.futuresDisplaySetting)
            factories.futuresDisplaySetting(m_hWnd, frameName, self.left + msg.pSender->GetPos().left, self.top + 2);
        return;
    }
    OWindowImplBase::Notify(msg);
}

LRESULT CMainFrameWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_MOVE && factories.closeChartPopup) factories.closeChartPopup(frameName);
    if (uMsg == WM_SHOWWINDOW && ready) {
        if (wParam) {
            if (isLive(marketStage)) ::ShowWindow(marketStage, SW_SHOW);
            if (isLive(tradePanelWindow)) ::ShowWindow(tradePanelWindow, SW_SHOW);
            if (auto* download = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"download"))) download->Selected(true);
            subscribeCurrentAccount();
            // The panes follow the account as it is now (none: the market fills the window).
            layoutPanels();
        } else {
            currentAccountSubscription.reset();
        }
    }
    bHandled = FALSE;
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

LRESULT CMainFrameWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYUP && wParam == VK_F12) {
        bHandled = true;
        if (!hasCurrentAccount() && !isLoginWindowOpen()) openLoginWindow();
        return 0;
    }
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT CMainFrameWnd::TranslateAccelerator(MSG* pMsg) {
    OWindowImplBase::TranslateAccelerator(pMsg);
    if (pMsg && pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_TAB || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_DELETE || pMsg->wParam == VK_F6))
        return 0;
    return 1;
}

LRESULT CMainFrameWnd::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (FrameManager* frames = FrameManager::peekInstance())
        for (int i = kMaxFrames - 1; i >= 1; --i) {
            const std::string name = "frame" + std::to_string(i);
            if (!frames->frames.containsKey(name)) continue;
            if (CWindowWnd* window = frames->getFrame(name)->getWindow()) window->Close(IDOK);
        }
    if (isLive(priceAlertWindow)) priceAlert->Close(IDOK);
    Application* app = Application::getInstance();
    if (app->getMainFrame() == this) app->quit();
    return OWindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

void CMainFrameWnd::unsubscribeAll() {
    modelSubscriptions.clear();
    currentAccountSubscription.reset();
    linkNotice.reset();
}

LRESULT CMainFrameWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    unsubscribeAll();
    if (FrameManager* frames = FrameManager::peekInstance()) frames->removeFrame(frameName);
    return OWindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}
