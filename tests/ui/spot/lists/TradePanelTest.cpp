// The trade panel and its parts on the headless back end: the open-order and history tabs
// following the shared order kind, the trade tree following the frame's coin and announcing
// its node, the view container following the trees, the panel's maximise, restore, close and
// visibility rules, and the account bar following the current account and the frame's coin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/login/CLoginWnd.h"
#include "model/Account2Maps.h"
#include "spot/SpotAccountManager.h"
#include "tests/ui/spot/lists/TradePanelFixture.h"
#include "ui/spot/TradeTreeSelection.h"
#include "ui/spot/UIAccountBar.h"
#include "ui/spot/UISpotAccountBar.h"
#include "ui/spot/UISpotHistoryContainer.h"
#include "ui/spot/UISpotOrderHistoryList.h"
#include "ui/spot/UISpotOrderOcoList.h"
#include "ui/spot/UISpotOrderPendingList.h"
#include "ui/spot/UISpotOrderTrailList.h"
#include "ui/spot/UISpotOrderTriggerList.h"
#include "ui/spot/UISpotPendingContainer.h"
#include "ui/spot/UITradePanel.h"
#include "ui/spot/UITradeTreeContainer.h"
#include "ui/spot/UITradeTreeView.h"
#include "ui/spot/UITradeViewContainer.h"

using namespace Velmor;
using TradePanelTest::TradePanelFixture;

namespace {

// A this-week BTC contract of the "com" site, as the coin list holds it.
const char* const kBtcContract = "com.BTC0926";

bool visible(OWindowImplBase* w) { return w && ::IsWindowVisible(w->GetHWND()); }

// A pane standing in for the futures views and bars that the futures windows make.
class StandInView : public OWindowImplBase {
protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorStandInView"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
};

class StandInBar : public UIAccountContainer {
public:
    using UIAccountContainer::UIAccountContainer;
    void refresh() override { ++refreshed; }
    int refreshed = 0;
};

class TradePanelPartsTest : public TradePanelFixture {
protected:
    void SetUp() override {
        TradePanelFixture::SetUp();
        kinds.clear();
        nodes.clear();
        getOrderKindSelection()->listeners.add(&kindListener);
        getTradeTreeSelection()->listeners.add(&nodeListener);
    }
    void TearDown() override {
        getOrderKindSelection()->listeners.remove(&kindListener);
        getTradeTreeSelection()->listeners.remove(&nodeListener);
        TradePanelFixture::TearDown();
    }
    static COptionUI* option(OWindowImplBase* w, const wchar_t* name) {
        return dynamic_cast<COptionUI*>(w->GetPaintManager()->FindControl(name));
    }

    std::vector<int> kinds;  // what OrderKindSelection told its listeners
    std::vector<int> nodes;  // what the trees announced
    OrderKindSelection::Listeners::Callback kindListener = [this](int k) { kinds.push_back(k); };
    TradeTreeSelection::Callback nodeListener = [this](int n) { nodes.push_back(n); };
};

TEST_F(TradePanelPartsTest, TheOpenOrderTabsFollowTheSharedOrderKind) {
    loginCurrent("cn", "tabs-pending");
    getOrderKindSelection()->selectKind(ORDER_KIND_MARKET);
    auto* tabs = open(new UISpotPendingContainer("frame0"), L"UISpotPendingContainer");
    // The market kind shows the limit orders' tab and list.
    EXPECT_TRUE(option(tabs, L"normal")->IsSelected());
    EXPECT_NE(dynamic_cast<UISpotOrderPendingList*>(tabs->getCurrentPane()), nullptr);
    EXPECT_TRUE(visible(tabs->getCurrentPane()));

    // A tab click stores its kind and tells everyone, the container's own switch included.
    kinds.clear();
    click(tabs, option(tabs, L"oco"));
    EXPECT_EQ(getOrderKindSelection()->getKind(), ORDER_KIND_OCO);
    EXPECT_EQ(kinds, std::vector<int>{ORDER_KIND_OCO});
    auto* oco = dynamic_cast<UISpotOrderOcoPendingList*>(tabs->getCurrentPane());
    ASSERT_NE(oco, nullptr);
    EXPECT_TRUE(visible(oco));
    // The same kind again still tells everyone.
    getOrderKindSelection()->selectKind(ORDER_KIND_OCO);
    EXPECT_EQ(kinds.size(), 2u);

    // A kind chosen elsewhere: the pane is placed at once and shown a loop turn later.
    getOrderKindSelection()->selectKind(ORDER_KIND_TRAIL);
    OWindowImplBase* trail = tabs->getCurrentPane();
    EXPECT_NE(dynamic_cast<UISpotOrderTrailPendingList*>(trail), nullptr);
    EXPECT_TRUE(option(tabs, L"trail")->IsSelected());
    EXPECT_FALSE(visible(trail));
    EXPECT_FALSE(visible(oco));
    RECT rc;
    ::GetWindowRect(trail->GetHWND(), &rc);
    EXPECT_EQ(rc.bottom - rc.top, 400 - UIOrderTabContainer::kTabStripHeight);
    idle();
    EXPECT_TRUE(visible(trail));
    // Back and forth: the panes made once are used again.
    getOrderKindSelection()->selectKind(ORDER_KIND_LIMIT);
    getOrderKindSelection()->selectKind(ORDER_KIND_TRAIL);
    idle();
    EXPECT_EQ(tabs->getCurrentPane(), trail);
    EXPECT_EQ(tabs->getPanes().size(), 3);

    // Hidden, it ignores the kind; shown again, it catches up.
    tabs->ShowWindow(false, true);
    getOrderKindSelection()->selectKind(ORDER_KIND_TRIGGER);
    EXPECT_EQ(tabs->getPanes().size(), 3);
    tabs->ShowWindow(true, true);
    idle();
    EXPECT_NE(dynamic_cast<UISpotOrderTriggerPendingList*>(tabs->getCurrentPane()), nullptr);
    EXPECT_TRUE(option(tabs, L"trigger")->IsSelected());
}

TEST_F(TradePanelPartsTest, TheHistoryTabsTakeTheirDefaultForAFuturesKindWithoutTellingAnyone) {
    loginCurrent("cn", "tabs-history");
    getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_TRAIL);
    kinds.clear();
    auto* tabs = open(new UISpotHistoryContainer("frame0"), L"UISpotHistoryContainer");
    EXPECT_EQ(getOrderKindSelection()->getKind(), ORDER_KIND_LIMIT);
    EXPECT_TRUE(kinds.empty()) << "the default is stored without a word";
    EXPECT_TRUE(option(tabs, L"normal")->IsSelected());
    EXPECT_NE(dynamic_cast<UISpotOrderHistoryList*>(tabs->getCurrentPane()), nullptr);

    // The market kind shares the limit tab: choosing it when another tab is selected makes the
    // tab's selection store the limit kind for every follower.
    getOrderKindSelection()->selectKind(ORDER_KIND_OCO);
    idle();
    kinds.clear();
    getOrderKindSelection()->selectKind(ORDER_KIND_MARKET);
    EXPECT_EQ(kinds, (std::vector<int>{ORDER_KIND_MARKET, ORDER_KIND_LIMIT}));
    EXPECT_EQ(getOrderKindSelection()->getKind(), ORDER_KIND_LIMIT);
    EXPECT_NE(dynamic_cast<UISpotOrderHistoryList*>(tabs->getCurrentPane()), nullptr);
    EXPECT_EQ(tabs->getList(ORDER_KIND_OCO), tabs->getList(ORDER_KIND_OCO));
}

TEST_F(TradePanelPartsTest, TheTreeFollowsTheFramesCoinAndAnnouncesItsNode) {
    loginCurrent("cn", "tree-cn");
    auto* trees = open(new UITradeTreeContainer("frame0"), L"UITradeTreeContainer", 140, 300);
    auto* cn = dynamic_cast<UITradeTreeViewCN*>(trees->getCurrentTree());
    ASSERT_NE(cn, nullptr);
    EXPECT_EQ(nodes.back(), kTradeTreeSpotPending) << "a fresh spot tree announces its open orders";
    frame->setCoinKey("cn.LTC");
    EXPECT_EQ(trees->getCurrentTree(), cn);

    // A "com" account: the COM tree; a contract: the futures tree, starting on its positions.
    loginCurrent("com", "tree-com", "100002");
    auto* com = dynamic_cast<UITradeTreeViewCOM*>(trees->getCurrentTree());
    ASSERT_NE(com, nullptr);
    click(com, com->GetPaintManager()->FindControl(L"history"));
    EXPECT_EQ(nodes.back(), kTradeTreeSpotHistory);
    frame->setCoinKey(kBtcContract);
    auto* futures = dynamic_cast<UITradeTreeViewFutures*>(trees->getCurrentTree());
    ASSERT_NE(futures, nullptr);
    EXPECT_EQ(nodes.back(), kTradeTreeFuturesHold);
    EXPECT_FALSE(visible(com));
    // Back to the spot coin: the COM tree as it was left.
    frame->setCoinKey("com.BTC");
    EXPECT_EQ(trees->getCurrentTree(), com);
    EXPECT_EQ(nodes.back(), kTradeTreeSpotHistory);
    EXPECT_EQ(trees->getTrees().size(), 3);

    // A click beside the nodes says again what is shown; so does the frame asking for its
    // order window.
    nodes.clear();
    click(com, com->GetPaintManager()->FindControl(L"finance"));
    frame->tradeRequested.notify(*frame);
    EXPECT_EQ(nodes, (std::vector<int>{kTradeTreeSpotHistory, kTradeTreeSpotHistory}));
    // The keys that would move a tree's selection do nothing.
    struct Key {
        UINT vk;
        bool swallowed;
    };
    for (const Key& k : {Key{VK_UP, true}, Key{VK_DOWN, true}, Key{VK_HOME, true}, Key{VK_END, true},
                         Key{VK_LEFT, false}, Key{VK_RIGHT, false}}) {
        bool handled = false;
        com->MessageHandler(WM_KEYDOWN, k.vk, 0, handled);
        EXPECT_EQ(handled, k.swallowed) << k.vk;
    }

    // Without a current account the tree stays as it is.
    NData::AccountManager::getInstance()->clearCurrentAccount();
    frame->setCoinKey("cn.BTC");
    EXPECT_EQ(trees->getCurrentTree(), com);
}

TEST_F(TradePanelPartsTest, TheViewsFollowTheTreesAnnouncementsAndAreMadeOnce) {
    loginCurrent("cn", "views");
    int made = 0;
    auto* views = open(new UITradeViewContainer("frame0",
                                                [&](int node, const std::string&, std::wstring& name) -> OWindowImplBase* {
                                                    ++made;
                                                    name = L"StandIn" + std::to_wstring(node);
                                                    return new StandInView;
                                                }),
                       L"UITradeViewContainer");
    OWindowImplBase* pending = views->getCurrentView();
    ASSERT_NE(dynamic_cast<UISpotPendingContainer*>(pending), nullptr);

    getTradeTreeSelection()->announce(kTradeTreeSpotHistory);
    OWindowImplBase* history = views->getCurrentView();
    ASSERT_NE(dynamic_cast<UISpotHistoryContainer*>(history), nullptr);
    EXPECT_FALSE(visible(pending));
    EXPECT_FALSE(visible(history)) << "shown a loop turn later, once laid out";
    RECT rc;
    ::GetClientRect(history->GetHWND(), &rc);
    EXPECT_EQ(rc.right, 1100);
    idle();
    EXPECT_TRUE(visible(history));
    getTradeTreeSelection()->announce(kTradeTreeSpotHistory);
    EXPECT_EQ(views->getCurrentView(), history);

    getTradeTreeSelection()->announce(kTradeTreeFuturesHold);
    getTradeTreeSelection()->announce(kTradeTreeSpotPending);
    getTradeTreeSelection()->announce(kTradeTreeFuturesHold);
    idle();
    EXPECT_EQ(made, 1);
    EXPECT_NE(dynamic_cast<StandInView*>(views->getCurrentView()), nullptr);
    getTradeTreeSelection()->announce(kTradeTreeSpotPending);
    idle();
    EXPECT_EQ(views->getCurrentView(), pending);
    EXPECT_EQ(views->getViews().size(), 3);

    // Without futures views, a futures node leaves the shown view.
    auto* plain = open(new UITradeViewContainer("frame0"), L"UITradeViewContainer");
    getTradeTreeSelection()->announce(kTradeTreeFuturesPending);
    idle();
    EXPECT_NE(dynamic_cast<UISpotPendingContainer*>(plain->getCurrentView()), nullptr);
}

TEST_F(TradePanelPartsTest, ThePanelMaximisesRestoresAndClosesAndShowsItsViewsForTheCoinsSite) {
    int layouts = 0;
    NData::Frame::FrameCallback counted = [&](NData::Frame&) { ++layouts; };
    frame->layoutRequested.add(&counted);
    auto* panel = open(new UITradePanel("frame0"), L"UITradePanel", 1000, 200);
    EXPECT_FALSE(panel->maximised);
    EXPECT_EQ(panel->normalHeight, 200);
    RECT bar;
    ::GetWindowRect(panel->getAccountBar()->GetHWND(), &bar);
    EXPECT_EQ(bar.right - bar.left, 1000 - UITradePanel::kButtonsWidth);
    EXPECT_EQ(bar.bottom - bar.top, 26);

    CControlUI* maxButton = panel->GetPaintManager()->FindControl(L"maxbtn");
    CControlUI* restoreButton = panel->GetPaintManager()->FindControl(L"restorebtn");
    layouts = 0;
    click(panel, maxButton);
    EXPECT_TRUE(panel->maximised);
    EXPECT_FALSE(maxButton->IsVisible());
    EXPECT_TRUE(restoreButton->IsVisible());
    EXPECT_GE(layouts, 1);
    // Maximised, the top edge is no sizing border.
    RECT rc;
    ::GetWindowRect(panel->GetHWND(), &rc);
    EXPECT_EQ(::SendMessageW(panel->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(rc.left + 500, rc.top + 2)), HTCLIENT);
    click(panel, restoreButton);
    EXPECT_FALSE(panel->maximised);
    EXPECT_EQ(panel->normalHeight, -1) << "the owner falls back to the default height";
    EXPECT_EQ(::SendMessageW(panel->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(rc.left + 500, rc.top + 2)), HTTOP);
    EXPECT_EQ(::SendMessageW(panel->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(rc.left + 500, rc.top + 9)), HTCLIENT);

    // Escape with no account only resets the panel.
    panel->normalHeight = 150;
    bool handled = false;
    panel->MessageHandler(WM_KEYDOWN, VK_ESCAPE, 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(panel->normalHeight, -1);

    // A "com" account on a "cn" coin: the account bar shows, the tree and views do not, and
    // the panel says which account the coin needs.
    CControlUI* notice = panel->GetPaintManager()->FindControl(L"site_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->IsVisible());
    loginCurrent("com", "panel-com", "100002");
    frame->setCoinKey("cn.BTC");
    EXPECT_TRUE(visible(panel->getAccountBar()));
    EXPECT_FALSE(visible(panel->getTreeContainer()));
    EXPECT_FALSE(visible(panel->getViewContainer()));
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ(notice->GetText(), L"中国站币种需使用中国站账户");
    frame->setCoinKey(kBtcContract);
    EXPECT_TRUE(visible(panel->getTreeContainer()));
    EXPECT_TRUE(visible(panel->getViewContainer()));
    EXPECT_FALSE(notice->IsVisible());

    // Closing ends the current account's turn; so does the frame losing its coin.
    click(panel, panel->GetPaintManager()->FindControl(L"closebtn"));
    EXPECT_EQ(NData::AccountList::getInstance()->getCurrentIndex(), -1);
    loginCurrent("cn", "panel-cn");
    // Only a "cn" account on a contract: the panel says a "com" account is needed.
    frame->setCoinKey(kBtcContract);
    EXPECT_FALSE(visible(panel->getTreeContainer()));
    EXPECT_FALSE(visible(panel->getViewContainer()));
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ(notice->GetText(), L"合约交易需使用国际站账户");
    frame->setCoinKey("");
    EXPECT_EQ(NData::AccountList::getInstance()->getCurrentIndex(), -1);
    frame->layoutRequested.remove(&counted);
}

TEST_F(TradePanelPartsTest, TheAccountBarFollowsTheCurrentAccountAndTheFramesCoin) {
    StandInBar* futuresBar = nullptr;
    auto* bar = open(new UIAccountBar("frame0",
                                      [&](UIAccountBar* owner, CPaintManagerUI* pm) {
                                          return futuresBar = new StandInBar(owner, pm);
                                      }),
                     L"UIAccountBar", 900, 26);
    CControlUI* name = bar->GetPaintManager()->FindControl(L"account");
    EXPECT_EQ(bar->getHostedBar(), nullptr) << "no account, nothing shown";

    auto first = loginCurrent("cn", "bar-first");
    EXPECT_EQ(name->GetText(), first->displayName);
    auto* spot = dynamic_cast<UISpotAccountBar*>(bar->getHostedBar());
    ASSERT_NE(spot, nullptr);
    CControlUI* total = bar->GetPaintManager()->FindControl(L"total_assets");
    CControlUI* net = bar->GetPaintManager()->FindControl(L"net_assets");
    ASSERT_NE(total, nullptr);
    waitIdle();
    auto assets = NData::SpotAccountManager::getInstance()->getSpotAccount(first);
    EXPECT_EQ(total->GetText(), L"¥" + assets->totalText);
    EXPECT_EQ(net->GetText(), L"¥" + assets->netText);

    // Another account's balances change: the strip stays as it is.
    auto second = login("com", "bar-second", "100002");
    auto theirs = NData::SpotAccountManager::getInstance()->requestSpotAccount(second);
    waitIdle();
    theirs->totalText = L"999.99";
    NData::Account2SpotAccount::getInstance()->replaced.notify(NData::Account2SpotAccount::getInstance(),
                                                               second->getName());
    EXPECT_EQ(total->GetText(), L"¥" + assets->totalText);

    // Switching: the name and a new strip, in the other site's currency.
    NData::AccountManager::getInstance()->setCurrentAccount(second);
    waitIdle();
    EXPECT_EQ(name->GetText(), second->displayName);
    total = bar->GetPaintManager()->FindControl(L"total_assets");
    EXPECT_EQ(total->GetText().substr(0, 1), L"$");
    // A contract of the "com" site: the futures strip; a spot coin again: the spot strip.
    frame->setCoinKey(kBtcContract);
    ASSERT_NE(futuresBar, nullptr);
    EXPECT_EQ(bar->getHostedBar(), futuresBar);
    EXPECT_EQ(futuresBar->refreshed, 1);
    frame->setCoinKey("com.LTC");
    EXPECT_NE(dynamic_cast<UISpotAccountBar*>(bar->getHostedBar()), nullptr);
    // A "cn" account on a contract keeps its spot strip.
    NData::AccountManager::getInstance()->setCurrentAccount(first);
    frame->setCoinKey(kBtcContract);
    EXPECT_NE(dynamic_cast<UISpotAccountBar*>(bar->getHostedBar()), nullptr);

    // Logging out: the next logged-in account takes over; the last one leaves nothing.
    NData::AccountManager::getInstance()->logout(first->getName());
    EXPECT_EQ(name->GetText(), second->displayName);
    NData::AccountManager::getInstance()->logout(second->getName());
    EXPECT_EQ(name->GetText(), L"");
    EXPECT_EQ(bar->getHostedBar(), nullptr);
}

TEST_F(TradePanelPartsTest, TheAccountBarSwitchesAndLogsOutThroughTheDropListAndAddsThroughTheLoginWindow) {
    auto* bar = open(new UIAccountBar("frame0"), L"UIAccountBar", 900, 26);
    auto first = loginCurrent("cn", "drop-first");
    auto second = login("cn", "drop-second", "100003");
    CControlUI* name = bar->GetPaintManager()->FindControl(L"account");
    // Presses the named control of the logged-in account's row in the drop list.
    const auto pressInDropList = [&](const std::shared_ptr<NData::Account>& account, const wchar_t* control) {
        click(bar, name);
        const HWND popup = Platform::Headless::findWindow(L"VelmorUILoginedAccountList");
        ASSERT_NE(popup, nullptr) << "the account's name opens the drop list";
        auto* items = dynamic_cast<CContainerUI*>(Dui::findControl(popup, L"items"));
        ASSERT_NE(items, nullptr);
        CPaintManagerUI::FromWindow(popup)->UpdateLayout();
        for (int i = 0; i < items->GetCount(); ++i) {
            auto* row = dynamic_cast<CContainerUI*>(items->GetItemAt(i));
            if (row->GetUserData() != std::wstring(account->getName().begin(), account->getName().end())) continue;
            const RECT& rc = row->FindSubControl(control)->GetPos();
            Platform::Headless::click(popup, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
            idle();
            return;
        }
        ADD_FAILURE() << "no row of " << account->getName();
    };

    pressInDropList(second, L"account");
    EXPECT_EQ(NData::AccountList::getInstance()->getCurrent(), second);
    EXPECT_EQ(name->GetText(), second->displayName);
    EXPECT_EQ(Platform::Headless::findWindow(L"VelmorUILoginedAccountList"), nullptr) << "a choice closes the list";
    pressInDropList(second, L"delete");
    EXPECT_FALSE(second->isLoggedIn());
    EXPECT_EQ(name->GetText(), first->displayName);

    // Adding an account: the login window, modal over the bar.
    bool opened = false;
    Platform::TestLoop::setIdleHandler([&] {
        CLoginWnd* login = CLoginWnd::current();
        if (!login) return false;
        opened = !::IsWindowEnabled(bar->GetHWND()) || !::IsWindowEnabled(host->GetHWND());
        ::PostMessageW(login->GetHWND(), WM_CLOSE, IDOK, 0);
        return true;
    });
    click(bar, bar->GetPaintManager()->FindControl(L"add_account"));
    Platform::TestLoop::setIdleHandler(nullptr);
    EXPECT_TRUE(opened);
    idle();
    EXPECT_FALSE(CLoginWnd::isOpen());
}

}  // namespace
