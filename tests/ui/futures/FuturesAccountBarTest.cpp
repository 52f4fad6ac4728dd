// The futures account bar with its summary bars, the lever and margin-mode drop-downs, the
// automatic-margin switch, the fixed-margin information window, the transfer window and the
// display-setting popup, against the loopback exchange.
#include <gtest/gtest.h>

#include <optional>

#include "chart/ui/NumericInputFilter.h"
#include "tests/support/ControlFit.h"
#include "tests/support/LostAnswers.h"
#include "tests/support/TestHome.h"
#include "tests/support/NumericInputCases.h"
#include "tests/support/TabStops.h"
#include "core/StringUtil.h"
#include "futures/FuturesOrderPendingManager.h"
#include "platform/win32/WindowHost.h"
#include "rest/requests/RequestKind.h"
#include "spot/SpotAccountManager.h"
#include "tasks/FuturesOrderTasks.h"
#include "tasks/RequestAssetsTask.h"
#include "tasks/FuturesSwitchMessages.h"
#include "tasks/FuturesSwitchTasks.h"
#include "ui/futures/AccountTransfer.h"
#include "ui/futures/FuturesDisplaySettingWnd.h"
#include "ui/futures/FuturesTransferWnd.h"
#include "ui/futures/FuturesWindowSupport.h"
#include "ui/futures/UIFuturesAccountBar.h"
#include "ui/futures/UIMarginModeContainer.h"

#include "FuturesUiFixture.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

// A window that hosts the bar as the trade panel's account bar does, passing notifications on.
class BarHost : public OWindowImplBase {
public:
    HWND open() {
        HWND h = Create(nullptr, L"VelmorFuturesBarHost", WS_POPUP | WS_VISIBLE, 0, 50, 50, 1100, 40);
        Platform::TestLoop::runUntilIdle();
        return h;
    }
    void Notify(TNotifyUI& msg) override {
        if (bar) bar->Notify(msg);
    }
    UIFuturesAccountBar* bar = nullptr;

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorFuturesBarHost"; }
    CDuiString GetSkinFile() override {
        return L"<Window size=\"1100,40\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"12\" default=\"true\"/>"
               L"<HorizontalLayout name=\"edit_account_layout\" bkcolor=\"#FFFFFFFF\"/></Window>";
    }
    void InitWindow() override {
        bar = new UIFuturesAccountBar(this, &m_PaintManager);
        static_cast<CContainerUI*>(m_PaintManager.FindControl(L"edit_account_layout"))->Add(bar);
        bar->refresh();
    }
};

class FuturesAccountBarTest : public FuturesUiFixture {
protected:
    void SetUp() override {
        FuturesUiFixture::SetUp();
        TASK::setFuturesSwitchMessageSink([this](const TASK::FuturesSwitchMessage& m) { messages.push_back(m); });
    }
    void TearDown() override {
        TASK::setFuturesSwitchMessageSink(nullptr);
        FuturesUiFixture::TearDown();
    }
    HWND openBar() {
        host = new BarHost();
        hwnd = host->open();
        waitIdle();
        return hwnd;
    }
    std::wstring text(const wchar_t* name) { return find(hwnd, name)->GetText(); }
    // The newest top-level window of a class.
    static HWND window(const wchar_t* cls) { return Platform::Headless::findWindow(cls); }
    // The transfer window as the bar opens it, without its modal loop, with the source chosen.
    static HWND openTransfer(bool fromFutures) {
        auto* w = new FuturesTransferWnd("frame0");
        HWND h = w->Create(nullptr, L"FuturesTransferWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           WS_EX_TOOLWINDOW, 0, 0, 380, 380);
        waitIdle();
        if (fromFutures) {
            click(h, find(h, L"from_btn"));
            HWND list = window(L"FuturesTransferAccountListWnd");
            EXPECT_NE(list, nullptr);
            if (list) click(list, find(list, L"focus_btn_2"));
            EXPECT_EQ(find(h, L"from_account_name")->GetText(), L"合约交易账户");
        }
        return h;
    }
    // Types the whole figure the transfer window offers and sends it; the window goes once the
    // exchange took it. Answers what the window offered.
    static std::wstring sendTheWholeOffer(HWND t) {
        const std::wstring offered = find(t, L"from_account_value")->GetText();
        const std::wstring whole = offered.substr(offered.find_first_of(L"0123456789"));
        typeInto(t, find<CEditUI>(t, L"amount_edit"), whole);
        click(t, find(t, L"submit_btn"));
        waitIdle();
        EXPECT_EQ(lastFields("future/api/devolveFutureMoney.do")["amount"], Util::wideToAnsi(whole));
        EXPECT_FALSE(::IsWindow(t)) << "refused: " << Util::wideToAnsi(find(t, L"alert")->GetText());
        if (::IsWindow(t)) ::DestroyWindow(t);
        return offered;
    }

    BarHost* host = nullptr;
    HWND hwnd = nullptr;
    std::vector<TASK::FuturesSwitchMessage> messages;
};

TEST_F(FuturesAccountBarTest, CrossSummaryShowsTheAccountsFigures) {
    trader();
    openBar();
    EXPECT_EQ(text(L"margin_mode_selector"), L"全仓");
    EXPECT_EQ(text(L"leverage"), L"10倍杠杆");
    EXPECT_TRUE(find(hwnd, L"leve_layout")->IsVisible());
    // The sim's user holds 5 BTC in the futures account and nothing open.
    EXPECT_EQ(text(L"futures_name"), L"BTC合约");
    EXPECT_EQ(text(L"account_equity"), L"5.0000\u0E3F");
    EXPECT_EQ(find(hwnd, L"account_equity")->GetFixedWidth(), 7 * 7);
    EXPECT_EQ(text(L"margin"), L"0.0000\u0E3F");
    EXPECT_EQ(text(L"margin_ratio"), L"无");
    EXPECT_EQ(find(hwnd, L"margin_ratio")->GetFixedWidth(), 12);
}

TEST_F(FuturesAccountBarTest, ProfitsReadAsThePositionRowAndTheHistoryShowThem) {
    auto account = trader();
    // Ten long contracts bought at 589.71 and valued at 700 have made 1000/589.71 - 1000/700
    // = 0.267177...: the position row shows 0.2671, and so does the bar.
    openPosition(account, kBtcWeek, 0, 1, 10, 589.71);
    openBar();
    setTicker(kBtcWeekKey, 700, 735, 665);
    Platform::TestLoop::runUntilIdle();
    auto positions = NData::FuturesPositionManager::getInstance()->getPositions("BTC", account);
    ASSERT_EQ(positions->size(), 1);
    EXPECT_EQ(positions->get(0)->getUnrealisedProfitText(), L"0.2671");
    EXPECT_EQ(text(L"all_unrealized"), L"0.2671\u0E3F");

    // Realised profits as the history's rows show a closing order's (cut after 4 decimals).
    auto record = NData::FuturesAccountManager::getInstance()->getFuturesAccount(account);
    ASSERT_NE(record, nullptr);
    const struct {
        double realised;
        const wchar_t* shown;
    } cases[] = {{0.019699, L"0.0196"}, {0.00027, L"0.0002"}, {-0.00027, L"-0.0003"}};
    for (const auto& c : cases) {
        record->funds(true).cross.profitReal = c.realised;
        host->bar->refresh();
        EXPECT_EQ(Util::floorToWString4(c.realised), c.shown);
        EXPECT_EQ(text(L"all_realized"), std::wstring(c.shown) + L"\u0E3F") << c.realised;
    }

    // The fixed-margin summary reads its rows the same way.
    openPosition(account, kBtcWeek, 0, 1, -10, 589.71);
    TASK::FuturesMarginModeRequestTask::start("2", account);
    waitIdle();
    ASSERT_NE(find(hwnd, L"info_btn"), nullptr);
    NData::FixedContractRow row;
    row.contractId = kBtcWeek;
    row.profit = 0.00027;
    row.unprofit = 0.019699;
    record->funds(true).fixed.contracts = {row};
    host->bar->refresh();
    EXPECT_EQ(text(L"all_realized"), L"0.0002\u0E3F");
    EXPECT_EQ(text(L"all_unrealized"), L"0.0196\u0E3F");
}

// Figures the bar and the fixed-margin window work out from two or three of the exchange's
// read as the decimal they are: binary noise that puts a sum a hair under a cut of 4 places,
// or a hair either side of nothing, is no unit of the figure.
TEST_F(FuturesAccountBarTest, FiguresWorkedOutFromTheExchangesReadAsTheDecimalTheyAre) {
    auto account = trader();
    openBar();
    auto* accounts = NData::FuturesAccountManager::getInstance();
    const std::shared_ptr<NData::FuturesAccount> record = accounts->getFuturesAccount(account);
    ASSERT_NE(record, nullptr);

    // Cross: the exchange's rights of 0.3557 hold an unrealised loss of 5.1645, which the
    // account keeps apart (5.5202) and the equity adds back.
    Testing::script("future/api/userinfo.do",
                    R"({"json":{"result":true,"info":{"bondType":1,"btc_leverRate":10,"ltc_leverRate":10,)"
                    R"("btc":{"balance":5,"accountRights":0.3557,"keepDeposit":0,"profitReal":0,)"
                    R"("profitUnreal":-5.1645,"riskRate":0}}}})");
    accounts->requestFuturesAccount(account);
    waitIdle();
    ASSERT_EQ(record->funds(true).cross.profitUnreal, -5.1645) << "the scripted figures were read";
    ASSERT_EQ(record->funds(true).cross.accountRights, 5.5202);
    EXPECT_EQ(text(L"account_equity"), L"0.3557\u0E3F");
    EXPECT_EQ(text(L"all_unrealized"), L"-5.1645\u0E3F");

    // Fixed: three contracts whose unrealised profits (-0.1, -0.2 and 0.3) come to nothing,
    // and a realised loss of 6.3551 that the 6.5145 free can take out only net of.
    TASK::FuturesMarginModeRequestTask::start("2", account);
    waitIdle();
    NData::CoinList::getInstance()->updateBtcFuturesContracts(
        contracts({{kBtcWeek, "this_week"}, {kBtcNext, "next_week"}, {Testing::HeldContracts::kBtcQuarter, "quarter"}}));
    Testing::script("future/api/userinfo.do",
                    R"({"json":{"result":true,"info":{"bondType":2,"btc_leverRate":10,"ltc_leverRate":10,)"
                    R"("btc":{"balance":6.5145,"profit":-6.3551,"rights":7.7145,"unprofit":0,"contracts":[)"
                    R"({"contractid":2026121803802,"available":6.5145,"balance":0.5,"bond":0.5,"freeze":0,)"
                    R"("profit":0,"unprofit":-0.1},)"
                    R"({"contractid":2026122504203,"available":6.5145,"balance":0.3,"bond":0.3,"freeze":0,)"
                    R"("profit":0,"unprofit":-0.2},)"
                    R"({"contractid":2027032604003,"available":6.5145,"balance":0.4,"bond":0.4,"freeze":0,)"
                    R"("profit":-6.3551,"unprofit":0.3})"
                    R"(]}}}})");
    accounts->requestFuturesAccount(account);
    waitIdle();
    ASSERT_NE(find(hwnd, L"info_btn"), nullptr);
    const std::vector<NData::FixedContractRow>& rows = record->funds(true).fixed.contracts;
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].unprofit, -0.1);
    ASSERT_EQ(rows[1].unprofit, -0.2);
    ASSERT_EQ(rows[2].unprofit, 0.3);
    EXPECT_EQ(text(L"all_unrealized"), L"0.0000\u0E3F");
    EXPECT_EQ(text(L"all_realized"), L"-6.3551\u0E3F");

    const POINT p = centreOf(find(hwnd, L"info_btn"));
    Platform::Headless::mouseMove(hwnd, p.x, p.y);
    Platform::TestLoop::runUntilIdle();
    HWND info = window(L"VelmorContractAccountAssetsInfoWnd ");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(find(info, L"allContractBalance")->GetText(), L"0.1594\u0E3F");
    EXPECT_EQ(find(info, L"curWeekNonRealized")->GetText(), L"-0.1000\u0E3F");
    EXPECT_EQ(find(info, L"quarterRealized")->GetText(), L"-6.3551\u0E3F");
}

TEST_F(FuturesAccountBarTest, SwitchesAreRefusedWhileOrdersOrPositionsExist) {
    auto account = trader();
    openBar();
    // An open LTC order blocks the BTC lever too; positions come after orders in the message.
    // The long at 1 USD rests under the exchange's held book (near 9 USD), where the walk of
    // later years takes the LTC contract under 1 and would deal it at once.
    API::FuturesTradeParam ltc;
    ltc.symbol = "1";
    ltc.contractId = kLtcWeek;
    ltc.price = "1";
    ltc.amount = "1";
    run(std::make_shared<TASK::FuturesTradeTask>(ltc, account));
    NData::FuturesOrderPendingManager::getInstance()->request("LTC", account);
    openPosition(account, kBtcWeek, 0, 1, 2, 390);
    ASSERT_TRUE(NData::FuturesOrderPendingManager::getInstance()->hasPendingOrders("LTC", account));

    click(hwnd, find(hwnd, L"leverage"));
    HWND levers = window(L"VelmorUILoginedAccountList");
    ASSERT_NE(levers, nullptr);
    click(levers, find(levers, L"twentyfold"));
    EXPECT_FALSE(::IsWindow(levers)) << "every click closes the list";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, L"您当前有LTC合约挂单,暂不能切换20倍杠杆");
    EXPECT_EQ(messages[0].height, 200);
    EXPECT_EQ(messages[0].colour, 1);

    click(hwnd, find(hwnd, L"margin_mode_selector"));
    HWND modes = window(L"VelmorUILoginedAccountList");
    ASSERT_NE(modes, nullptr);
    click(modes, find(modes, L"fixed"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, L"您当前有LTC合约挂单,暂不能切换逐仓");
    waitIdle();
    EXPECT_TRUE(received("future/api/changeLeverRate.do").empty());
    EXPECT_TRUE(received("future/api/switchPosition.do").empty());

    // The same rate as now sends nothing and says nothing.
    click(hwnd, find(hwnd, L"leverage"));
    HWND again = window(L"VelmorUILoginedAccountList");
    click(again, find(again, L"tenfold"));
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(FuturesAccountBarTest, SwitchesGoThroughWhenNothingIsOpenAndTheBarFollows) {
    trader();
    openBar();
    click(hwnd, find(hwnd, L"leverage"));
    HWND levers = window(L"VelmorUILoginedAccountList");
    click(levers, find(levers, L"twentyfold"));
    waitIdle();
    EXPECT_EQ(std::stod(lastFields("future/api/changeLeverRate.do")["leverRate"]), 20);
    EXPECT_EQ(text(L"leverage"), L"20倍杠杆");

    click(hwnd, find(hwnd, L"margin_mode_selector"));
    HWND modes = window(L"VelmorUILoginedAccountList");
    click(modes, find(modes, L"fixed"));
    waitIdle();
    EXPECT_EQ(lastFields("future/api/switchPosition.do")["direction"], "2");
    EXPECT_EQ(text(L"margin_mode_selector"), L"逐仓");
    EXPECT_FALSE(find(hwnd, L"leve_layout")->IsVisible());
    EXPECT_NE(find(hwnd, L"info_btn"), nullptr) << "the fixed-margin summary replaced the cross one";
    EXPECT_EQ(find(hwnd, L"margin_ratio"), nullptr);
}

TEST_F(FuturesAccountBarTest, TheSwitchAsksForTheOppositeAndChangesWithTheSetting) {
    auto account = trader();
    openBar();
    auto image = [this] { return std::wstring(find<CButtonUI>(hwnd, L"auto_convert")->GetBkImage()); };
    const std::wstring before = image();
    EXPECT_NE(before.find(L"vq_autoMoff_normal.png"), std::wstring::npos);
    Testing::script("future/api/autoConvert.do", R"({"hold":"auto"})");
    click(hwnd, find(hwnd, L"auto_convert"));
    EXPECT_EQ(image(), before) << "not on the click itself";
    waitUntil([] { return Testing::release("auto") == 1; });
    waitIdle();
    EXPECT_EQ(lastFields("future/api/autoConvert.do")["flag"], "1");
    // The account's new setting (pushed, or reloaded) turns the switch.
    waitUntil([&] {
        return NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresAutoMargin == 1;
    });
    EXPECT_NE(image().find(L"vq_autoMon_normal.png"), std::wstring::npos);
}

TEST_F(FuturesAccountBarTest, FundOpensTheTransferWindowModalOverTheBar) {
    trader();
    openBar();
    int opened = 0, closed = 0;
    OS::Subscription o = frame()->popupOpened.subscribe([&](NData::Frame&) { ++opened; });
    OS::Subscription c = frame()->popupClosed.subscribe([&](NData::Frame&) { ++closed; });
    const bool shown = whileModal(L"FuturesTransferWnd", [&] { click(hwnd, find(hwnd, L"fund")); }, [&](HWND t) {
        EXPECT_FALSE(::IsWindowEnabled(hwnd)) << "the bar's window waits for the transfer";
        EXPECT_EQ(opened, 1) << "the order windows hide meanwhile";
        RECT rc{};
        ::GetWindowRect(t, &rc);
        EXPECT_EQ(rc.right - rc.left, 380);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(::IsWindowEnabled(hwnd));
}

TEST_F(FuturesAccountBarTest, TransfersGoBothWaysCheckedAgainstTheSourceAndReloadBalances) {
    trader();
    // The window as the bar opens it, without its modal loop (which would hold the test).
    auto openTransfer = [] {
        auto* w = new FuturesTransferWnd("frame0");
        HWND h = w->Create(nullptr, L"FuturesTransferWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           WS_EX_TOOLWINDOW, 0, 0, 380, 380);
        waitIdle();
        return h;
    };
    HWND t = openTransfer();
    ASSERT_NE(t, nullptr);
    // The sim's user: 10 BTC in the spot account, 5 in the futures account.
    EXPECT_EQ(find(t, L"from_account_name")->GetText(), L"现货交易账户");
    EXPECT_EQ(find(t, L"from_account_value")->GetText(), L"可转: \u0E3F10.0000");
    EXPECT_EQ(find(t, L"to_account_value")->GetText(), L"可转: \u0E3F5.0000");

    click(t, find(t, L"submit_btn"));
    EXPECT_EQ(find(t, L"alert")->GetText(), L"请输入有效数量");
    typeInto(t, find<CEditUI>(t, L"amount_edit"), L"12");
    click(t, find(t, L"submit_btn"));
    EXPECT_EQ(find(t, L"alert")->GetText(), L"您的账户资金不足");
    typeInto(t, find<CEditUI>(t, L"amount_edit"), L"1.23456");
    EXPECT_EQ(find(t, L"amount_edit")->GetText(), L"1.2345");
    EXPECT_TRUE(received("future/api/devolveFutureMoney.do").empty());

    const size_t assetLoads = received("api/getAssets.do").size();
    const size_t futuresLoads = received("future/api/userinfo.do").size();
    click(t, find(t, L"submit_btn"));
    waitIdle();
    EXPECT_EQ(lastFields("future/api/devolveFutureMoney.do"),
              (std::map<std::string, std::string>{{"isClient", "5"}, {"symbol", "0"}, {"amount", "1.2345"}, {"type", "1"}}));
    EXPECT_FALSE(::IsWindow(t)) << "a transfer that went through closes the window";
    EXPECT_GT(received("api/getAssets.do").size(), assetLoads);
    EXPECT_GT(received("future/api/userinfo.do").size(), futuresLoads);

    // The other way: the drop list's second row makes the futures account the source.
    t = openTransfer();
    click(t, find(t, L"from_btn"));
    HWND list = window(L"FuturesTransferAccountListWnd");
    ASSERT_NE(list, nullptr);
    click(list, find(list, L"focus_btn_2"));
    EXPECT_EQ(find(t, L"from_account_name")->GetText(), L"合约交易账户");
    EXPECT_EQ(find(t, L"from_account_value")->GetText(), L"可转: \u0E3F6.2345");
    Testing::script("future/api/devolveFutureMoney.do", R"({"json":{"result":false,"errorCode":20029}})");
    typeInto(t, find<CEditUI>(t, L"amount_edit"), L"2");
    click(t, find(t, L"submit_btn"));
    waitIdle();
    EXPECT_EQ(lastFields("future/api/devolveFutureMoney.do")["type"], "2");
    const std::wstring alert = find(t, L"alert")->GetText();
    EXPECT_EQ(alert.rfind(L"转账失败,", 0), 0u) << alert;
    EXPECT_GT(alert.size(), std::wstring(L"转账失败,").size()) << "with the exchange's reason";
    EXPECT_TRUE(find(t, L"submit_btn")->IsEnabled());
}

// All that an account can transfer goes, to the unit: after a part of it moved, what is left
// reads as the decimal it is, and the exchange takes that figure whole, either way and for
// either coin (in binary 5 - 0.278 is a hair under 4.722, 10 - 0.274 under 9.726).
TEST_F(FuturesAccountBarTest, TheWholeTransferableAmountGoesEitherWay) {
    struct Case {
        const char* user;
        const char* key;
        const char* coin;
        bool fromFutures;
        const wchar_t* part;
        const wchar_t* offered;
        double spotAfter;
        double futuresAfter;
    };
    const Case cases[] = {
        {"100031", kBtcWeekKey, "btc", true, L"0.278", L"\u0E3F4.7220", 15, 0},
        {"100032", kBtcWeekKey, "btc", false, L"0.274", L"\u0E3F9.7260", 0, 15},
        {"100033", kLtcWeekKey, "ltc", true, L"2.067", L"\u014197.9330", 300, 0},
        {"100034", kLtcWeekKey, "ltc", false, L"4.009", L"\u0141195.9910", 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Util::wideToAnsi(c.offered));
        trader(c.user);
        frame()->setCoinKey(c.key);
        HWND t = openTransfer(c.fromFutures);
        ASSERT_NE(t, nullptr);
        typeInto(t, find<CEditUI>(t, L"amount_edit"), c.part);
        click(t, find(t, L"submit_btn"));
        waitIdle();
        ASSERT_FALSE(::IsWindow(t)) << "the part went";

        t = openTransfer(c.fromFutures);
        EXPECT_EQ(sendTheWholeOffer(t), std::wstring(L"可转: ") + c.offered);
        EXPECT_EQ(lastFields("future/api/devolveFutureMoney.do")["type"], c.fromFutures ? "2" : "1");

        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim().control("futures/state", std::string("{\"userId\":\"") + c.user + "\"}").c_str());
        ASSERT_TRUE(d.IsObject() && d.HasMember("spot") && d.HasMember("futures"));
        EXPECT_EQ(d["spot"][c.coin].GetDouble(), c.spotAfter);
        EXPECT_EQ(d["futures"][c.coin].GetDouble(), c.futuresAfter);
    }
}

// With fixed positions held, what the window offers to move out of the futures account is what
// their margins leave free, and all of it goes, for either coin: the window offered what had been
// moved in (Ƀ5.0000, Ł100.0000), and the exchange refused it whole ("转出金额大于可转金额").
// A long at 20x and one at 10x: 190 and 56 contracts of 100 at 584 hold 1.62671233 and 0.95890411
// of 5 BTC; 100 and 300 of 10 at 4.2 hold 11.9047619 and 71.42857143 of 100 LTC.
TEST_F(FuturesAccountBarTest, TheWholeTransferableAmountGoesWithFixedPositionsHeld) {
    struct Case {
        const char* user;
        const char* key;
        const char* contract;
        int symbol;
        const char* coin;
        int at20x;
        int at10x;
        double price;
        const wchar_t* offered;
        double spotAfter;
        double leftAfter;
    };
    const Case cases[] = {
        {"100035", kBtcWeekKey, kBtcWeek, 0, "btc", 190, 56, 584, L"\u0E3F2.4143", 12.4143, 0.00008356},
        {"100036", kLtcWeekKey, kLtcWeek, 1, "ltc", 100, 300, 4.2, L"\u014116.6666", 216.6666, 0.00006667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coin);
        auto account = trader(c.user);
        TASK::FuturesMarginModeRequestTask::start("2", account);
        waitIdle();
        frame()->setCoinKey(c.key);
        openPosition(account, c.contract, c.symbol, 1, c.at20x, c.price, 20, c.user);
        openPosition(account, c.contract, c.symbol, 1, c.at10x, c.price, 10, c.user);
        // The balances as the trade panel holds them once they loaded after the positions opened.
        NData::SpotAccountManager::getInstance()->requestSpotAccount(account);
        waitIdle();

        HWND t = openTransfer(true);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(sendTheWholeOffer(t), std::wstring(L"可转: ") + c.offered);

        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim().control("futures/state", std::string("{\"userId\":\"") + c.user + "\"}").c_str());
        ASSERT_TRUE(d.IsObject() && d.HasMember("spot") && d.HasMember("figures"));
        EXPECT_EQ(d["spot"][c.coin].GetDouble(), c.spotAfter);
        EXPECT_EQ(d["figures"][c.coin]["available"].GetDouble(), c.leftAfter) << "what the cut to 4 places left";
        EXPECT_EQ(d["positions"].Size(), 2u);
    }
}

// The transfer's sum is its only field: Tab comes back to it with what it holds selected, so
// a figure typed after the Tab replaces the one before instead of joining it (12, Tab, 1.5 is
// never 121.5), and the transfer carries the figure typed last.
TEST_F(FuturesAccountBarTest, TabInTheTransferComesBackToItsSumAndTheNextFigureReplacesIt) {
    trader();
    auto* w = new FuturesTransferWnd("frame0");
    HWND t = w->Create(nullptr, L"FuturesTransferWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW, 0, 0, 380, 380);
    waitIdle();
    ASSERT_NE(t, nullptr);
    CPaintManagerUI& pm = *w->GetPaintManager();
    EXPECT_EQ(Testing::fieldsOnScreen(pm), std::vector<std::wstring>{L"amount_edit"});
    typeInto(t, find<CEditUI>(t, L"amount_edit"), L"12");
    EXPECT_EQ(Testing::pressTab(pm, 1), std::vector<std::wstring>{L"amount_edit"});
    // (The keys are read by the loop that translates them, as the program's does.)
    Platform::Headless::typeText(L"1");
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(find(t, L"amount_edit")->GetText(), L"1");
    EXPECT_EQ(Testing::pressTab(pm, 1, true), std::vector<std::wstring>{L"amount_edit"});
    Platform::Headless::typeText(L"1.5");
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(find(t, L"amount_edit")->GetText(), L"1.5");
    click(t, find(t, L"submit_btn"));
    waitIdle();
    EXPECT_EQ(lastFields("future/api/devolveFutureMoney.do")["amount"], "1.5");
}

// A comma or a second point in the transferred sum, typed key by key or pasted, stays where
// it stands and refuses the transfer, and so does a pasted text that is no number the sum
// can take; keys that cannot belong to it are refused where they are typed; a sum copied
// with blanks and a line end around it goes out as that sum.
TEST_F(FuturesAccountBarTest, TransferRefusesEveryTextItsAmountCannotTake) {
    trader();
    auto* w = new FuturesTransferWnd("frame0");
    HWND t = w->Create(nullptr, L"FuturesTransferWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW, 0, 0, 380, 380);
    waitIdle();
    ASSERT_NE(t, nullptr);
    auto* amount = find<CEditUI>(t, L"amount_edit");
    const std::vector<Testing::RefusedEntry> refusals = Testing::refusedEntries(
        {{L"1,5", false, kNumericCommaRefusedText}, {L"1.2.3", true, kNumericSecondPointText}}, 4);
    for (const Testing::RefusedEntry& r : refusals) {
        SCOPED_TRACE(Util::wideToAnsi(r.text));
        if (r.pasted)
            pasteInto(t, amount, r.text);
        else
            typeInto(t, amount, r.text);
        EXPECT_EQ(amount->GetText(), r.text);
        EXPECT_EQ(find(t, L"alert")->GetText(), r.reason) << "said while typing";
        EXPECT_EQ(Testing::textCutBy(find(t, L"alert")), 0) << "the reason is cut off its line";
        click(t, find(t, L"submit_btn"));
        waitIdle();
        ASSERT_TRUE(::IsWindow(t)) << "the transfer went out";
        EXPECT_EQ(find(t, L"alert")->GetText(), r.reason);
        EXPECT_EQ(w->GetPaintManager()->GetFocus(), amount);
        EXPECT_TRUE(received("future/api/devolveFutureMoney.do").empty());
    }
    for (const Testing::TypedKeys& k : Testing::typedKeys(4)) {
        typeInto(t, amount, k.keys);
        EXPECT_EQ(amount->GetText(), k.shown) << Util::wideToAnsi(k.keys);
    }
    EXPECT_TRUE(received("future/api/devolveFutureMoney.do").empty());
    pasteInto(t, amount, Testing::copiedWithBlanks(L"1.5"));
    EXPECT_EQ(amount->GetText(), L"1.5");
    EXPECT_EQ(find(t, L"alert")->GetText(), L"");
    click(t, find(t, L"submit_btn"));
    waitIdle();
    EXPECT_EQ(lastFields("future/api/devolveFutureMoney.do")["amount"], "1.5");
}

// The amount sent is what the edit holds at the press: emptied after a refusal, the edit sends
// nothing, where the last amount went out a second time.
TEST_F(FuturesAccountBarTest, AnEmptiedTransferAmountSendsNothing) {
    trader();
    auto* w = new FuturesTransferWnd("frame0");
    HWND t = w->Create(nullptr, L"FuturesTransferWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW, 0, 0, 380, 380);
    waitIdle();
    ASSERT_NE(t, nullptr);
    auto* amount = find<CEditUI>(t, L"amount_edit");
    Testing::script("future/api/devolveFutureMoney.do", R"({"json":{"result":false,"errorCode":20029}})");
    typeInto(t, amount, L"2");
    click(t, find(t, L"submit_btn"));
    waitIdle();
    EXPECT_EQ(find(t, L"alert")->GetText(), L"转账失败,转出金额大于可转金额");
    ASSERT_EQ(received("future/api/devolveFutureMoney.do").size(), 1u);

    // Select all, Backspace, press again.
    typeInto(t, amount, L"");
    EXPECT_EQ(amount->GetText(), L"");
    click(t, find(t, L"submit_btn"));
    waitIdle();
    EXPECT_EQ(received("future/api/devolveFutureMoney.do").size(), 1u) << "the last amount went out again";
    ASSERT_TRUE(::IsWindow(t)) << "closed by a transfer that went through";
    EXPECT_EQ(find(t, L"alert")->GetText(), L"请输入有效数量");
    EXPECT_DOUBLE_EQ(simBalance("100001", "available", "btc"), 10) << "no money moved";
}

// A transfer whose answer does not say how it went may have moved the money: the window says
// so and sends nothing more, by click or by a notification that still arrives, until the
// reloaded balances show what it did; then the trader may decide again.
TEST_F(FuturesAccountBarTest, ATransferOfUnknownOutcomeIsNotSentAgainBeforeTheBalancesAreIn) {
    trader();
    auto* w = new FuturesTransferWnd("frame0");
    HWND t = w->Create(nullptr, L"FuturesTransferWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW, 0, 0, 380, 380);
    waitIdle();
    ASSERT_NE(t, nullptr);
    auto* submit = find(t, L"submit_btn");
    size_t sent = 0;
    for (const Testing::LostAnswer& c : Testing::lostAnswers()) {
        SCOPED_TRACE(c.what);
        const double before = simBalance("100001", "available", "btc");
        std::optional<Testing::QuickTimeOut> quick;
        if (c.timesOut) quick.emplace();
        Testing::script("future/api/devolveFutureMoney.do", c.script);
        Testing::script("api/getAssets.do", R"({"hold":"balances"})");
        typeInto(t, find<CEditUI>(t, L"amount_edit"), L"1");
        click(t, submit);
        ++sent;
        waitUntil([&] { return received("future/api/devolveFutureMoney.do").size() == sent; });
        if (quick) quick->end();
        waitUntil([&] { return !w->getTask(); });
        Platform::TestLoop::runUntilIdle();
        EXPECT_EQ(find(t, L"alert")->GetText(), API::kOutcomeUnknownText);
        EXPECT_FALSE(submit->IsEnabled());
        EXPECT_EQ(submit->GetBkColor(), FuturesUi::kDisabledGrey) << "seen to be off";
        click(t, submit);
        w->GetPaintManager()->SendNotify(submit, DUI_MSGTYPE_CLICK);
        Platform::TestLoop::runUntilIdle();
        EXPECT_EQ(received("future/api/devolveFutureMoney.do").size(), sent) << "sent again before the balances";
        ASSERT_TRUE(::IsWindow(t)) << "closed by a transfer that went through";
        if (c.carriedOut) EXPECT_TRUE(Platform::Headless::renderToPng(t, Testing::testHome() + "/transfer-unknown.png"));

        // The balances come: they show what the transfer did, and the button works again.
        waitUntil([] { return Testing::release("balances") > 0; });
        waitIdle();
        const double after = c.carriedOut ? before - 1 : before;
        EXPECT_DOUBLE_EQ(simBalance("100001", "available", "btc"), after);
        EXPECT_EQ(find(t, L"from_account_value")->GetText(),
                  L"可转: \u0E3F" + Util::ansiToWide(Util::doubleToString(after, 4, false)));
        EXPECT_TRUE(submit->IsEnabled());
        EXPECT_NE(submit->GetBkColor(), FuturesUi::kDisabledGrey);
        EXPECT_EQ(received("future/api/devolveFutureMoney.do").size(), sent) << "nothing resent";
    }
}

// The reload that follows a transfer of unknown outcome comes back within a second and shows
// what it did: the button works again, but the amount that may have moved already is gone from
// the edit, so one more press, as a trader makes on seeing the button on, moves nothing; the
// trader types the amount again to send one.
TEST_F(FuturesAccountBarTest, OneMorePressAfterTheReloadOfAnUnknownTransferMovesNothing) {
    trader();
    auto* w = new FuturesTransferWnd("frame0");
    HWND t = w->Create(nullptr, L"FuturesTransferWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW, 0, 0, 380, 380);
    waitIdle();
    ASSERT_NE(t, nullptr);
    auto* submit = find(t, L"submit_btn");
    auto* amount = find<CEditUI>(t, L"amount_edit");
    size_t sent = 0;
    for (const Testing::LostAnswer& c : Testing::lostAnswers()) {
        SCOPED_TRACE(c.what);
        const double before = simBalance("100001", "available", "btc");
        std::optional<Testing::QuickTimeOut> quick;
        if (c.timesOut) quick.emplace();
        Testing::script("future/api/devolveFutureMoney.do", c.script);
        typeInto(t, amount, L"1");
        click(t, submit);
        ++sent;
        waitUntil([&] { return received("future/api/devolveFutureMoney.do").size() == sent; });
        if (quick) quick->end();
        // Every reload the failure starts comes back as the exchange answers it.
        waitUntil([&] { return !w->getTask(); });
        waitIdle();
        const double after = c.carriedOut ? before - 1 : before;
        ASSERT_DOUBLE_EQ(simBalance("100001", "available", "btc"), after);
        EXPECT_EQ(find(t, L"from_account_value")->GetText(),
                  L"可转: \u0E3F" + Util::ansiToWide(Util::doubleToString(after, 4, false)));
        EXPECT_EQ(find(t, L"alert")->GetText(), API::kOutcomeUnknownText);
        EXPECT_TRUE(submit->IsEnabled()) << "the balances are in: the trader may decide again";
        EXPECT_EQ(amount->GetText(), L"") << "the amount that may have moved is still there";
        EXPECT_TRUE(find(t, L"amount_label")->IsVisible()) << "the edit's placeholder shows what can leave";

        click(t, submit);
        waitIdle();
        ASSERT_EQ(received("future/api/devolveFutureMoney.do").size(), sent) << "the money moved twice";
        ASSERT_TRUE(::IsWindow(t));
        EXPECT_EQ(find(t, L"alert")->GetText(), L"请输入有效数量");
        EXPECT_DOUBLE_EQ(simBalance("100001", "available", "btc"), after);
    }
    // Typed again, the amount goes.
    typeInto(t, amount, L"0.5");
    click(t, submit);
    waitIdle();
    EXPECT_EQ(received("future/api/devolveFutureMoney.do").size(), sent + 1);
    EXPECT_EQ(lastFields("future/api/devolveFutureMoney.do")["amount"], "0.5");
    EXPECT_FALSE(::IsWindow(t)) << "a transfer that went through closes the window";
}

// A balance load already on its way when a transfer's answer is lost may have been answered
// before the exchange carried the transfer out: its balances (10 where the exchange now holds
// 9) never lift the lock. The reload asked for after the failure is not lost behind it: it
// follows, and its balances do.
TEST_F(FuturesAccountBarTest, ABalanceLoadSentBeforeAnUnknownTransferNeverLiftsItsLock) {
    auto account = trader();
    auto* w = new FuturesTransferWnd("frame0");
    HWND t = w->Create(nullptr, L"FuturesTransferWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW, 0, 0, 380, 380);
    waitIdle();
    ASSERT_NE(t, nullptr);
    auto* submit = find(t, L"submit_btn");
    auto* amount = find<CEditUI>(t, L"amount_edit");
    EXPECT_EQ(find(t, L"from_account_value")->GetText(), L"可转: \u0E3F10.0000");

    // A load on its way (a push's, the account bar's), answered with the balances of before
    // the transfer; the next load is held until the test lets it go.
    Testing::script("api/getAssets.do",
                    R"({"hold":"early","json":{"result":true,"assets":{"trading_account":{"available":{"btc":10,"usd":20000,"ltc":200}}},)"
                    R"("info":{"isFuture":true},"maxBalance":{"btcMaxBalance":10,"btcFutureMaxBalance":5,"ltcMaxBalance":200,"ltcFutureMaxBalance":100}}})");
    Testing::script("api/getAssets.do", R"({"hold":"late"})");
    const size_t loads = received("api/getAssets.do").size();
    NData::SpotAccountManager::getInstance()->requestSpotAccount(account);
    std::shared_ptr<OS::Task> early;
    for (int i = 0; i < OS::TaskManager::getInstance()->getTasks().size(); ++i) {
        std::shared_ptr<OS::Task> held = OS::TaskManager::getInstance()->getTasks().get(i);
        if (held->isInstanceOf(TASK::RequestAssetsTask::classId)) early = held;
    }
    ASSERT_NE(early, nullptr);
    waitUntil([&] { return received("api/getAssets.do").size() == loads + 1; });

    Testing::script("future/api/devolveFutureMoney.do", R"({"closeAfterAnswering":true})");
    typeInto(t, amount, L"1");
    click(t, submit);
    waitUntil([&] { return !w->getTask(); });
    Platform::TestLoop::runUntilIdle();
    ASSERT_EQ(received("future/api/devolveFutureMoney.do").size(), 1u);
    ASSERT_DOUBLE_EQ(simBalance("100001", "available", "btc"), 9);
    EXPECT_EQ(find(t, L"alert")->GetText(), API::kOutcomeUnknownText);

    EXPECT_EQ(Testing::release("early"), 1);
    waitUntil([&] { return early->getState() == OS::TASK_SUCCEEDED; });
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(find(t, L"from_account_value")->GetText(), L"可转: \u0E3F10.0000") << "the early balances are shown";
    EXPECT_FALSE(submit->IsEnabled()) << "lifted by balances from before the transfer";
    click(t, submit);
    w->GetPaintManager()->SendNotify(submit, DUI_MSGTYPE_CLICK);
    Platform::TestLoop::runUntilIdle();
    ASSERT_EQ(received("future/api/devolveFutureMoney.do").size(), 1u) << "the money moved twice";

    // The reload asked for after the failure follows the early one, and shows what happened.
    waitUntil([] { return Testing::release("late") > 0; });
    waitIdle();
    EXPECT_EQ(received("api/getAssets.do").size(), loads + 2);
    EXPECT_EQ(find(t, L"from_account_value")->GetText(), L"可转: \u0E3F9.0000");
    EXPECT_TRUE(submit->IsEnabled());
    EXPECT_EQ(amount->GetText(), L"");
    click(t, submit);
    waitIdle();
    EXPECT_EQ(received("future/api/devolveFutureMoney.do").size(), 1u);
    EXPECT_DOUBLE_EQ(simBalance("100001", "available", "btc"), 9);
}

TEST(AccountTransferRecord, ChecksTheAmountAgainstTheSourceOfItsCoin) {
    struct Case {
        const wchar_t* coin;
        const char* direction;
        const wchar_t* amount;
        const wchar_t* error;  // null: passes
    };
    const Case cases[] = {
        {L"BTC", "1", L"0", L"请输入有效数量"},       {L"BTC", "1", L"", L"请输入有效数量"},
        {L"BTC", "1", L"1e2", L"请输入有效数量"},     {L"BTC", "1", L"2", L"您的账户资金不足"},
        {L"BTC", "1", L"1.5", nullptr},               {L"BTC", "2", L"0.3", nullptr},
        {L"BTC", "2", L"0.31", L"您的账户资金不足"},  {L"LTC", "1", L"30", nullptr},
        {L"LTC", "2", L"8.5", L"您的账户资金不足"},
    };
    for (const Case& c : cases) {
        AccountTransfer t;
        t.setCoin(c.coin);
        t.setBtcSpotAvailable(L"1.5000");
        t.setBtcFuturesAvailable(L"0.3000");
        t.setLtcSpotAvailable(L"30.0000");
        t.setLtcFuturesAvailable(L"8.0000");
        t.setAmount(c.amount);
        EXPECT_EQ(t.validate(c.direction), c.error == nullptr) << c.amount;
        EXPECT_EQ(t.getErrorText(), c.error ? c.error : L"") << c.amount;
    }
}

TEST(AccountTransferRecord, ACopyTellsTheOriginalsListenersAndOnlyTheCoinsAmountsAreTold) {
    AccountTransfer t;
    std::vector<int> codes;
    AccountTransfer::Listeners::Callback cb = [&](AccountTransfer::ItemChangeType c) { codes.push_back(c); };
    t.listeners().add(&cb);
    t.setLtcSpotAvailable(L"1");  // not the coin: not told
    t.setBtcSpotAvailable(L"2");
    t.setBtcSpotAvailable(L"2");  // told again
    AccountTransfer copy(t);
    copy.selectFromFutures();
    EXPECT_EQ(codes, (std::vector<int>{AccountTransfer::BtcSpotAvailable, AccountTransfer::BtcSpotAvailable,
                                       AccountTransfer::FromFutures, AccountTransfer::BtcFuturesAvailable,
                                       AccountTransfer::BtcSpotAvailable}));
    t.listeners().remove(&cb);
}

TEST_F(FuturesAccountBarTest, FixedInfoWindowListsThePeriodsTheExchangeHas) {
    auto account = trader();
    TASK::FuturesMarginModeRequestTask::start("2", account);
    waitIdle();
    NData::CoinList::getInstance()->updateBtcFuturesContracts(contracts({{kBtcWeek, "this_week"}}));
    openBar();
    ASSERT_NE(find(hwnd, L"info_btn"), nullptr);
    const POINT p = centreOf(find(hwnd, L"info_btn"));
    Platform::Headless::mouseMove(hwnd, p.x, p.y);
    Platform::TestLoop::runUntilIdle();
    HWND info = window(L"VelmorContractAccountAssetsInfoWnd ");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(find(info, L"this_layout")->IsVisible());
    EXPECT_FALSE(find(info, L"next_layout")->IsVisible()) << "no next-week contract is listed";
    EXPECT_FALSE(find(info, L"quarter_layout")->IsVisible());
    // No row of the account for the contract: its available amount is the coin's balance.
    EXPECT_EQ(find(info, L"curWeekAvailable")->GetText(), L"5.0000\u0E3F");
    EXPECT_EQ(find(info, L"curWeekFixedMargin")->GetText(), L"0.0000\u0E3F");
    EXPECT_EQ(find(info, L"allContractBalance")->GetText(), L"5.0000\u0E3F");
    // Leaving it with the pointer closes it.
    Platform::Headless::mouseMove(info, 40, 60);
    Platform::TestLoop::runUntilIdle();
    Platform::Headless::pointerLeave();
    Platform::TestLoop::runUntilIdle();
    EXPECT_FALSE(::IsWindow(info));
}

// On a small screen the info button sits where the popup, opened at its left edge, would run
// past the right edge of the work area: the popup opens as far left as it must to stand
// whole, on the same row.
TEST_F(FuturesAccountBarTest, FixedInfoWindowStaysWholeOnASmallScreen) {
    // The next tests get the screen back, whatever this one ends with.
    struct KeptScreen {
        const std::vector<Platform::MonitorSpec> monitors = Platform::monitors();
        ~KeptScreen() { Platform::setMonitors(monitors); }
    } kept;
    const RECT work{0, 0, 1024, 560};
    Platform::setMonitors({{RECT{0, 0, 1024, 600}, work}});
    auto account = trader();
    TASK::FuturesMarginModeRequestTask::start("2", account);
    waitIdle();
    openBar();
    CControlUI* button = find(hwnd, L"info_btn");
    ASSERT_NE(button, nullptr);
    const POINT p = centreOf(button);
    Platform::Headless::mouseMove(hwnd, p.x, p.y);
    Platform::TestLoop::runUntilIdle();
    HWND info = window(L"VelmorContractAccountAssetsInfoWnd ");
    ASSERT_NE(info, nullptr);
    RECT host{}, rc{};
    ::GetWindowRect(hwnd, &host);
    ::GetWindowRect(info, &rc);
    ASSERT_GT(host.left + button->GetPos().left + (rc.right - rc.left), work.right)
        << "the button is where the popup would run off the screen";
    EXPECT_EQ(rc.right, work.right) << "moved left no further than it must";
    EXPECT_GE(rc.left, work.left);
    EXPECT_EQ(rc.top, 30) << "the row it opens on stays";
    EXPECT_LE(rc.bottom, work.bottom);
}

// The popup opens as the pointer comes over its button and never takes the keyboard, not even
// when clicked: the window that had it keeps it.
TEST_F(FuturesAccountBarTest, DisplaySettingPopupWritesOnlyRealChanges) {
    trader();
    frame()->setCoinKey(kLtcWeekKey);
    openBar();
    ASSERT_EQ(::GetFocus(), hwnd);
    std::vector<int> codes;
    OS::Subscription s = NData::PropertyManager::getInstance()->changeListeners.subscribe([&](int c) { codes.push_back(c); });
    auto* popup = new FuturesDisplaySettingWnd("frame0");
    HWND h = popup->popupAt(hwnd, 300, 200);
    ASSERT_NE(h, nullptr);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(::GetFocus(), hwnd);
    RECT rc{};
    ::GetWindowRect(h, &rc);
    EXPECT_EQ(rc.left, 296);
    EXPECT_EQ(rc.bottom - rc.top, 86);
    EXPECT_EQ(find(h, L"coinname")->GetText(), L"LTC");
    EXPECT_TRUE(find<COptionUI>(h, L"dollar")->IsSelected());
    click(h, find(h, L"dollar"));
    EXPECT_TRUE(codes.empty()) << "the setting that is already chosen notifies nothing";
    click(h, find(h, L"rmb"));
    click(h, find(h, L"contractcoin"));
    EXPECT_EQ(codes, (std::vector<int>{0, 1}));
    EXPECT_EQ(NData::PropertyManager::getInstance()->getInt64("showCurrencyType"), 1);
    EXPECT_EQ(NData::PropertyManager::getInstance()->getInt64("showContractType"), 1);
    EXPECT_TRUE(::IsWindow(h)) << "the popup stays open while used";
    EXPECT_EQ(::GetFocus(), hwnd) << "its clicks took no keyboard";
    // A click on another window (the bar's empty right end) closes it; the chosen settings stay.
    Platform::Headless::click(hwnd, 1095, 35);
    Platform::TestLoop::runUntilIdle();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(NData::PropertyManager::getInstance()->getInt64("showCurrencyType"), 1);
    // Esc closes it too, whichever window has the keyboard, and goes no further.
    ASSERT_EQ(::GetFocus(), hwnd);
    auto* again = new FuturesDisplaySettingWnd("frame0");
    h = again->popupAt(hwnd, 300, 200);
    Platform::TestLoop::runUntilIdle();
    ASSERT_TRUE(::IsWindow(h));
    Platform::Headless::pressKey(VK_ESCAPE);
    Platform::TestLoop::runUntilIdle();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(::GetFocus(), hwnd);
}

}  // namespace
