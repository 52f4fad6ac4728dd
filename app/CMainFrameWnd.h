#pragma once
// The program's main window, the window of frame "frame0": the market stage (the market
// board until the chart engine's market panel is given) above the trade panel, the
// floating spot order and futures trade windows, the price-alert window, and the buttons of
// a borderless title bar (about, coin, detached chart, price alerts, futures display,
// activity, login/trade, minimise, maximise, restore, close), and in the title band, while a
// site's market connection is down, a notice that the prices are not live (PushLinkNotice),
// while no request can go through, why (RestLinkNotice), and while a data file has not taken
// some change yet, which file and how many changes wait (PendingSaves).
//
// It builds itself in six stages 10 ms apart on its own Handler (market stage, trade panel,
// spot order window, futures trade window, price-alert window, then the listeners), so the
// splash keeps drawing meanwhile; the last stage sets the ready flag the splash waits for.
// It lays its panes out on every size change, when the trade panel asks and when the
// current account changes; it shows the order window that fits the frame's coin when asked
// (its login button, a new current account, a popup that went), the first time where it
// covers none of its controls (OrderWindowPlacement), later where the trader left it; it
// plays and stops the price-alert sound and flashes the window as the alarm says; closing it
// quits.
//
// Ownership: one instance, made by getInstance(); it deletes itself after its final
// message, which clears the instance (and the application's main frame pointer if quitting
// has not cleared it first). The windows it made are owned by the window system: children
// and owned popups die with it.
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "app/MainFrameFactories.h"
#include "app/PushLinkNotice.h"
#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"

class PriceAlertWnd;

namespace Velmor {
namespace NData {
class Account;
class Frame;
}
}  // namespace Velmor

class CMainFrameWnd : public OWindowImplBase {
public:
    static constexpr unsigned kStageDelayMs = 10;
    static constexpr int kStageCount = 6;
    static constexpr int kCaptionHeight = 26;
    static constexpr int kDefaultTradePanelHeight = 200;
    static constexpr int kMinTradePanelHeight = 50;
    static constexpr int kMaxFrames = 6;

    // The windows above the shell that the frame hosts; set once, before the first
    // getInstance (an empty struct leaves their places empty).
    static void setFactories(MainFrameFactories factories);
    // The main frame. The first call makes it hidden (800 x 600, centred) and starts its
    // staged construction; any call once it is ready shows it.
    static CMainFrameWnd* getInstance();
    // The main frame while one exists; never makes one.
    static CMainFrameWnd* peekInstance();

    bool isReady() const { return ready; }
    const std::string& getFrameName() const { return frameName; }
    // The time each construction stage held the UI thread, in milliseconds, in stage order:
    // as the clock on the wall saw it, and as processor time of the UI thread (the part that
    // does not count waiting for a processor the machine gave to others).
    const std::vector<double>& getStageTimes() const { return stageTimes; }
    const std::vector<double>& getStageCpuTimes() const { return stageCpuTimes; }

    // The windows it made (null or dead handles until their stage ran).
    HWND getMarketStage() const { return marketStage; }
    HWND getTradePanel() const { return tradePanelWindow; }
    HWND getSpotOrderWindow() const { return spotOrderWindow; }
    HWND getFuturesTradeWindow() const { return futuresTradeWindow; }
    PriceAlertWnd* getPriceAlertWnd() const;

    // Lays the panes out in the client area (nothing before the frame is ready).
    void layoutPanels();
    // Shows the order window that fits the frame's coin, or, without a current account,
    // makes a logged-in account of the coin's site current (the one current before the
    // selection was cleared, while it is of that site and still logged in; else the first)
    // or, with none, opens the login window. The chart keeps its coin either way.
    void onTradeWindowRequested();
    // Shows the price-alert window under its button (a destroyed one is made again).
    void showPriceAlertWindow();

protected:
    explicit CMainFrameWnd(MainFrameFactories factories);
    ~CMainFrameWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorMainFrameWnd"; }
    CDuiString GetSkinFile() override { return L"main_frame_wnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT TranslateAccelerator(MSG* pMsg) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // The skin's "mininfo": the size at which every control of the title band, the period bar
    // and the account bar still shows (smaller, the bars lose their last buttons, the title
    // band its close button), but no more than the work area of the window's monitor. It
    // holds for the program's own sizing and is the hint a window manager gets; a size the
    // manager (or another client) gives the window is taken as it is.
    LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void runStage(int stage);
    void createMarketStage();
    void createTradePanel();
    void createSpotOrderWindow();
    void createFuturesTradeWindow();
    void createPriceAlertWindow(bool centred);
    void finishConstruction();

    std::shared_ptr<Velmor::NData::Frame> frame() const;
    void showCoinControls();
    void onCoinChanged();
    void onPopupOpened();
    void onPopupClosed();
    void onCurrentAccountChanged();
    void onAlarm(int signal);
    void refreshActivityBanner();
    void followMarketLinks();
    // The title band's notice: the push links', the REST link's and the unsaved changes',
    // one after the other.
    void showLinkNotices();
    void openDetachedChartWindow();
    void openLoginWindow();
    // The logged-in account to trade the chart's coin with (any site's on the board); null
    // when none of its site is logged in.
    std::shared_ptr<Velmor::NData::Account> accountForChartCoin() const;
    bool isLoginWindowOpen() const;
    void placeOrderWindow(HWND window);
    void subscribeCurrentAccount();
    void unsubscribeAll();
    // Where the panes go: the client area under the title band (less a 4-pixel edge left,
    // right and below while not maximised).
    RECT paneArea() const;
    // The trade panel's present and remembered heights (the default while it does not exist).
    int tradePanelHeight() const;
    int rememberedTradePanelHeight() const;
    void setRememberedTradePanelHeight(int height);

    bool ready = false;
    const std::string frameName = "frame0";
    MainFrameFactories factories;
    std::vector<double> stageTimes;
    std::vector<double> stageCpuTimes;

    CControlUI* logoButton = nullptr;
    CControlUI* coinButton = nullptr;  // "klineSource"
    CControlUI* newWindowButton = nullptr;
    CControlUI* priceAlertButton = nullptr;
    CControlUI* futuresDisplayButton = nullptr;
    CControlUI* minButton = nullptr;
    CControlUI* maxButton = nullptr;
    CControlUI* restoreButton = nullptr;
    CControlUI* closeButton = nullptr;
    CControlUI* loginButton = nullptr;
    CControlUI* activityLayout = nullptr;
    CControlUI* activityButton = nullptr;
    CControlUI* linkNoticeLabel = nullptr;

    HWND marketStage = nullptr;
    HWND tradePanelWindow = nullptr;
    MainFrameTradePanel* tradePanel = nullptr;  // valid while tradePanelWindow is a window
    int absentPanelHeight = kDefaultTradePanelHeight;
    HWND spotOrderWindow = nullptr;
    HWND futuresTradeWindow = nullptr;
    PriceAlertWnd* priceAlert = nullptr;  // valid while priceAlertWindow is a window
    HWND priceAlertWindow = nullptr;
    bool spotOrderWasVisible = false;
    bool futuresTradeWasVisible = false;
    // Whether the frame has placed each order window once: until then "where it is" is only
    // where it was made.
    bool spotOrderPlaced = false;
    bool futuresTradePlaced = false;

    std::vector<Velmor::OS::Subscription> modelSubscriptions;
    Velmor::OS::Subscription currentAccountSubscription;
    std::unique_ptr<Velmor::PushLinkNotice> linkNotice;
    std::wstring pushNoticeText;
};
