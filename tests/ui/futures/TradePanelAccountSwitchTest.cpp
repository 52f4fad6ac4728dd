// The main window as the program wires it, with a "cn" and a "com" account logged in: the
// trade panel's right side always shows the list of the tree node selected on its left, however
// the coin and the current account change, and a session that expires leaves the chart on
// its coin.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "tasks/SpotOrderWiring.h"
#include "tasks/SpotTradeRequestTask.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/futures/UIFuturesHoldPositionList.h"
#include "ui/spot/OrderListRows.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/TradeTreeSelection.h"
#include "ui/spot/UISpotOrderPendingList.h"
#include "ui/spot/UISpotPendingContainer.h"
#include "ui/spot/UITradePanel.h"
#include "ui/spot/UITradeTreeContainer.h"
#include "ui/spot/UITradeTreeView.h"

#include "FuturesUiFixture.h"
#include "ProgramMainFrameFactories.h"
#include "tests/support/TestHome.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

bool visible(CWindowWnd* w) { return w && ::IsWindow(w->GetHWND()) && ::IsWindowVisible(w->GetHWND()); }

class TradePanelAccountSwitchTest : public FuturesUiFixture {
protected:
    void SetUp() override {
        FuturesUiFixture::SetUp();
        Application::setProcessEnder([](int) {});
        // The spot open orders' lists load through their manager, as the program wires it.
        spotOrders = std::make_unique<TASK::SpotOrderWiring>();
        spotOrders->attachManagers();
    }
    void TearDown() override {
        if (::IsWindow(mainWindow)) ::DestroyWindow(mainWindow);
        waitIdle();
        CMainFrameWnd::setFactories(MainFrameFactories());
        // The main window took its frame with it: the other tests' windows want one.
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        FuturesUiFixture::TearDown();
        spotOrders.reset();
    }
    void openMainWindow() {
        CMainFrameWnd::setFactories(programMainFrameFactories([this](UITradePanel* made) { panel = made; }));
        CMainFrameWnd* main = CMainFrameWnd::getInstance();
        ASSERT_NE(main, nullptr);
        Platform::TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
        ASSERT_TRUE(main->isReady());
        mainWindow = main->GetHWND();
        ::ShowWindow(mainWindow, SW_SHOWMAXIMIZED);
        settleLists();
    }
    // The lists load a short while after they are shown.
    static void settleLists() {
        waitIdle();
        Platform::TestLoop::advance(100);
        waitIdle();
    }
    // A limit buy of 0.01 BTC at 100 CNY, placed as the order window places it: far under
    // the market, it rests.
    std::string restingCnOrder(const std::shared_ptr<NData::Account>& account) {
        API::SpotTradeRequestParam p;
        p.account = account;
        p.symbol = "btc_cny";
        p.type = "buy";
        p.rate = "100";
        p.amount = "0.01";
        auto task = std::make_shared<TASK::SpotTradeRequestTask>(p);
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
        settle();
        return task->getResponse() ? std::to_string(static_cast<int64_t>(task->getResponse()->orderId)) : "";
    }
    // What the panel's right side shows: the view, and for the spot open orders the list of
    // the selected kind.
    OWindowImplBase* shownView() const { return panel->getViewContainer()->getCurrentView(); }
    UISpotOrderPendingList* shownPendingList() const {
        auto* tabs = dynamic_cast<UISpotPendingContainer*>(shownView());
        return tabs ? dynamic_cast<UISpotOrderPendingList*>(tabs->getCurrentPane()) : nullptr;
    }
    // A click on a node of a trade tree, as the trader's mouse makes it.
    static void clickNode(UITradeTreeView* tree, const wchar_t* node) {
        tree->GetPaintManager()->UpdateLayout();
        CControlUI* option = tree->GetPaintManager()->FindControl(node);
        ASSERT_NE(option, nullptr);
        const RECT& rc = option->GetPos();
        Platform::Headless::click(tree->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        settleLists();
    }
    std::wstring notice() const {
        CControlUI* label = panel->GetPaintManager()->FindControl(L"site_notice");
        return label && label->IsVisible() ? label->GetText() : L"";
    }

    std::unique_ptr<TASK::SpotOrderWiring> spotOrders;
    UITradePanel* panel = nullptr;
    HWND mainWindow = nullptr;
};

// A "com" contract's positions shown, then 中国站现货 BTC chosen in the coin list and then the
// "cn" account: the right side shows that account's open orders (the CN tree's selected node),
// not the positions' columns with nothing under them. And back the other way.
TEST_F(TradePanelAccountSwitchTest, TheListShownIsTheSelectedTreeNodesAfterACoinAndAnAccountSwitch) {
    auto com = trader();
    auto cn = login("cn", "switch-cn");
    const std::string orderId = restingCnOrder(cn);
    ASSERT_FALSE(orderId.empty());
    // The window opens before any account is current; the login window then makes the "com"
    // account current.
    NData::AccountManager::getInstance()->clearCurrentAccount();
    openMainWindow();
    ASSERT_NE(panel, nullptr);
    NData::AccountManager::getInstance()->setCurrentAccount(com);
    settleLists();
    // The trader looked at a "cn" coin on the way to the contract: the panel said which
    // account it needs, then showed its tree and views again.
    frame()->setCoinKey("cn.LTC");
    settleLists();
    frame()->setCoinKey(kBtcWeekKey);
    settleLists();
    auto* futuresTree = dynamic_cast<UITradeTreeViewFutures*>(panel->getTreeContainer()->getCurrentTree());
    ASSERT_NE(futuresTree, nullptr);
    clickNode(futuresTree, L"hold");
    ASSERT_NE(dynamic_cast<UIFuturesHoldPositionList*>(shownView()), nullptr) << "当前持仓 shown";

    frame()->setCoinKey("cn.BTC");
    settleLists();
    EXPECT_EQ(notice(), L"中国站币种需使用中国站账户");
    NData::AccountManager::getInstance()->setCurrentAccount(cn);
    settleLists();
    EXPECT_EQ(notice(), L"");
    EXPECT_NE(dynamic_cast<UITradeTreeViewCN*>(panel->getTreeContainer()->getCurrentTree()), nullptr);
    EXPECT_EQ(dynamic_cast<UITradeTreeView*>(panel->getTreeContainer()->getCurrentTree())->getNode(),
              kTradeTreeSpotPending);
    UISpotOrderPendingList* list = shownPendingList();
    ASSERT_NE(list, nullptr) << "the CN tree's 当前委托 shows the open orders";
    EXPECT_TRUE(visible(shownView()));
    EXPECT_TRUE(visible(list));
    OrderListRows& rows = list->getRows();
    waitUntil([&] { return rows.shownRows() == 1; });
    ASSERT_EQ(rows.shownRows(), 1) << "the resting order is listed";
    EXPECT_EQ(rows.cell(0, L"button_cancel")->GetUserData(), std::wstring(orderId.begin(), orderId.end()));
    // The window as the trader sees it: the CN tree beside its open orders.
    EXPECT_TRUE(Platform::Headless::renderToPng(mainWindow, Testing::testHome() + "/trade-panel-after-switch.png"));

    // The reverse: the contract chosen, then the "com" account: its positions again.
    frame()->setCoinKey(kBtcWeekKey);
    settleLists();
    EXPECT_EQ(notice(), L"合约交易需使用国际站账户");
    NData::AccountManager::getInstance()->setCurrentAccount(com);
    settleLists();
    EXPECT_EQ(notice(), L"");
    EXPECT_NE(dynamic_cast<UITradeTreeViewFutures*>(panel->getTreeContainer()->getCurrentTree()), nullptr);
    EXPECT_NE(dynamic_cast<UIFuturesHoldPositionList*>(shownView()), nullptr);
    EXPECT_TRUE(visible(shownView()));
}

// The "cn" account's session expires while the chart shows 中国站现货 BTC with a "com"
// account logged in beside it: the "com" account becomes current, the chart stays on its coin
// and the panel says which account that coin needs.
TEST_F(TradePanelAccountSwitchTest, AnExpiredSessionLeavesTheChartOnItsCoin) {
    trader();
    auto cn = login("cn", "expiring-cn");
    NData::AccountManager::getInstance()->setCurrentAccount(cn);
    openMainWindow();
    ASSERT_EQ(frame()->getCoinKey(), "cn.BTC");

    // The exchange says the session is over when the trader asks for the finished orders.
    Testing::script("api/getOrderHistory.do", R"({"json":{"result":false,"errorCode":10216}})");
    auto* tree = dynamic_cast<UITradeTreeViewCN*>(panel->getTreeContainer()->getCurrentTree());
    ASSERT_NE(tree, nullptr);
    clickNode(tree, L"history");
    waitUntil([&] { return !cn->isLoggedIn(); });
    settleLists();

    EXPECT_FALSE(cn->isLoggedIn());
    EXPECT_EQ(loginWindows, 1);
    ASSERT_GE(NData::AccountList::getInstance()->getCurrentIndex(), 0);
    EXPECT_EQ(NData::AccountList::getInstance()->getCurrent()->getFirstNamePart(), "com");
    EXPECT_EQ(frame()->getCoinKey(), "cn.BTC") << "the chart keeps its coin";
    EXPECT_TRUE(::IsWindowVisible(panel->GetHWND()));
    EXPECT_EQ(notice(), L"中国站币种需使用中国站账户");
}

}  // namespace
