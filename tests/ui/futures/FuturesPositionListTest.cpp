// The position list against the loopback exchange: rows and live profits, closing a typed
// amount and a whole position once per click, the free amount as the closing limit, positions
// that go while their row is being edited, and the margin window of a fixed-margin position.
#include <gtest/gtest.h>

#include <optional>

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "futures/FuturesPositionManager.h"
#include "rest/requests/RequestKind.h"
#include "tests/support/ControlFit.h"
#include "tests/support/LostAnswers.h"
#include "tests/support/TestHome.h"
#include "tests/support/NumericInputCases.h"
#include "tasks/FuturesAccountTasks.h"
#include "tasks/FuturesSwitchTasks.h"
#include "tests/support/TabStops.h"
#include "ui/futures/FuturesChangeBondWnd.h"
#include "ui/futures/FuturesWindowSupport.h"
#include "ui/futures/UIFuturesHoldPositionList.h"

#include "FuturesUiFixture.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

// The list as a window of its own: shown at once, as the trade view container shows it.
class HeldPositionList : public UIFuturesHoldPositionList {
public:
    HeldPositionList() : UIFuturesHoldPositionList("frame0") {}
    HWND open() {
        HWND h = Create(nullptr, L"UIFuturesHoldPositionList", WS_POPUP | WS_VISIBLE, 0, 20, 20, 1200, 260);
        Platform::TestLoop::runUntilIdle();
        return h;
    }
};

class FuturesPositionListTest : public FuturesUiFixture {
protected:
    HWND openList() {
        list = new HeldPositionList();
        hwnd = list->open();
        waitIdle();
        return hwnd;
    }
    CControlUI* cell(int row, const wchar_t* name) { return list->getRows().cell(row, name); }
    std::wstring text(int row, const wchar_t* name) { return cell(row, name)->GetText(); }
    // Switches the sim's user (and so the account) to fixed margin while nothing is open.
    void fixedMargin(const std::shared_ptr<NData::Account>& account) {
        TASK::FuturesMarginModeRequestTask::start("2", account);
        waitIdle();
        ASSERT_EQ(NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresMarginMode, 2);
    }

    // The margin window of a position (its row's key) without its modal loop.
    static HWND openBondWindow(const std::string& key) {
        auto* w = new FuturesChangeBondWnd("frame0", key);
        HWND h = w->Create(nullptr, L"FuturesChangeBondWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 2, 20, 800, 200);
        Platform::TestLoop::runUntilIdle();
        return h;
    }

    HeldPositionList* list = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(FuturesPositionListTest, RowsShowThePositionsAndFollowTheTicker) {
    auto account = trader();
    openPosition(account, kBtcWeek, 0, 1, 3, 380);
    openPosition(account, kBtcWeek, 0, 2, 2, 420);
    openList();
    ASSERT_EQ(list->getRows().shownRows(), 2);
    // Cross margin: no lever or liquidation column, the margin button off, the estimate shown.
    EXPECT_EQ(list->getMarginDisplay(), 2);
    EXPECT_FALSE(find(hwnd, L"lhi_lever")->IsVisible());
    EXPECT_FALSE(cell(0, L"btn_bond")->IsEnabled());
    EXPECT_TRUE(find(hwnd, L"cross_force_price")->IsVisible());
    EXPECT_EQ(std::wstring(find(hwnd, L"cross_force_price")->GetText()).rfind(L"根据您的权益和持仓情况,预估爆仓价格为：$", 0), 0u);

    int longRow = text(0, L"label_future").rfind(L"多-", 0) == 0 ? 0 : 1;
    EXPECT_EQ(text(longRow, L"label_future"), L"多-当周1218");
    EXPECT_EQ(text(1 - longRow, L"label_future"), L"空-当周1218");
    EXPECT_EQ(text(longRow, L"label_positionAmount"), L"3张");
    EXPECT_EQ(static_cast<CLabelUI*>(cell(longRow, L"label_future"))->GetTextColor(), 0xFF068814u);

    // 3 contracts of 100 USD bought at 380, worth 300/380 - 300/450 coins at 450.
    setTicker(kBtcWeekKey, 450, 470, 430);
    EXPECT_EQ(text(longRow, L"label_profit"), L"\u0E3F0.1228");
    EXPECT_EQ(text(longRow, L"edit_flat_price"), L"400.00") << "the closing price the user edits stays";
}

TEST_F(FuturesPositionListTest, ClosingSendsOncePerClickWithinTheFreeAmount) {
    auto account = trader();
    openPosition(account, kBtcWeek, 0, 1, 5, 380);
    openList();
    ASSERT_EQ(list->getRows().shownRows(), 1);
    auto* amount = static_cast<CEditUI*>(cell(0, L"edit_flat_amount"));
    auto* price = static_cast<CEditUI*>(cell(0, L"edit_flat_price"));
    EXPECT_EQ(amount->GetText(), L"5");

    // More than the position holds free stays as typed and is refused, never cut to 5.
    for (const wchar_t* typed : {L"12", L"6"}) {
        typeInto(hwnd, amount, typed);
        EXPECT_EQ(amount->GetText(), typed);
        EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), L"输入的数量超过了可平数量5") << "said while typing";
        click(hwnd, cell(0, L"sell"));
        EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), L"输入的数量超过了可平数量5");
        EXPECT_EQ(list->GetPaintManager()->GetFocus(), amount);
        EXPECT_TRUE(received("future/api/trade.do").empty());
    }
    typeInto(hwnd, amount, L"5");
    EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), L"") << "mended: the reason goes";
    // A click that sends nothing says why.
    typeInto(hwnd, amount, L"0");
    click(hwnd, cell(0, L"sell"));
    EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), L"请输入有效数量");
    typeInto(hwnd, amount, L"1");
    typeInto(hwnd, price, L"");
    click(hwnd, cell(0, L"sell"));
    EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), L"请输入有效价格");
    EXPECT_EQ(list->GetPaintManager()->GetFocus(), price);
    EXPECT_TRUE(received("future/api/trade.do").empty()) << "less than a contract or no price sends nothing";

    // A separator an edit cannot take stays where it was typed and refuses the close: a comma
    // or a second point in the price, a point in whole contracts (never 2.5 read as 25 or 2).
    // So does a pasted text that is no number the edit can take.
    typeInto(hwnd, price, L"9455.5");
    typeInto(hwnd, amount, L"1");
    struct Refused {
        CEditUI* edit;
        std::wstring text;
        std::wstring reason;
        bool pasted;
    };
    std::vector<Refused> refusals = {{price, L"9455,5", kNumericCommaRefusedText, false},
                                     {price, L"9455.5.5", kNumericSecondPointText, false},
                                     {amount, L"2.5", kNumericWholeNumberText, false}};
    for (const Testing::RefusedPaste& r : Testing::refusedPastes(2)) refusals.push_back({price, r.text, r.reason, true});
    for (const Testing::RefusedPaste& r : Testing::refusedPastes(0)) refusals.push_back({amount, r.text, r.reason, true});
    for (const Refused& r : refusals) {
        SCOPED_TRACE(Util::wideToAnsi(r.text));
        if (r.pasted)
            pasteInto(hwnd, r.edit, r.text);
        else
            typeInto(hwnd, r.edit, r.text);
        EXPECT_EQ(r.edit->GetText(), r.text);
        EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), r.reason) << "said while typing";
        click(hwnd, cell(0, L"sell"));
        EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), r.reason);
        EXPECT_EQ(list->GetPaintManager()->GetFocus(), r.edit);
        EXPECT_TRUE(received("future/api/trade.do").empty());
        typeInto(hwnd, r.edit, r.edit == price ? L"9455.5" : L"1");
        EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), L"") << "mended: the reason goes";
    }
    // A BTC price takes two places, as the trade window's does: a third is refused at the key.
    for (const Testing::TypedKeys& t : Testing::typedKeys(2)) {
        typeInto(hwnd, price, t.keys);
        EXPECT_EQ(price->GetText(), t.shown) << Util::wideToAnsi(t.keys);
    }
    typeInto(hwnd, price, L"60001.005");
    EXPECT_EQ(price->GetText(), L"60001.00");
    // A price copied with blanks and a line end around it goes out as the price alone.
    pasteInto(hwnd, price, Testing::copiedWithBlanks(L"9455.5"));
    EXPECT_EQ(price->GetText(), L"9455.5");

    // Over the market: the closes stay open at the exchange, and the position with them; what
    // they will close is no longer free to close.
    // Both clicks while the first close is surely on its way.
    Testing::script("future/api/trade.do", R"({"hold":"close"})");
    click(hwnd, cell(0, L"sell"));
    EXPECT_FALSE(cell(0, L"sell")->IsEnabled());
    EXPECT_FALSE(cell(0, L"sell_all")->IsEnabled());
    click(hwnd, cell(0, L"sell"));
    waitUntil([] { return Testing::release("close") == 1; });
    waitIdle();
    EXPECT_TRUE(cell(0, L"sell")->IsEnabled());
    ASSERT_EQ(received("future/api/trade.do").size(), 1u) << "the second click met a button that was off";
    EXPECT_EQ(lastFields("future/api/trade.do"),
              (std::map<std::string, std::string>{{"isClient", "5"}, {"symbol", "0"}, {"current_symbol", "0"}, {"type", "3"},
                                                   {"contractId", kBtcWeek}, {"price", "9455.5"}, {"matchPrice", "0"},
                                                   {"amount", "1"}, {"leverRate", "10"}}));

    // In coin: 1 coin at the average price of 380 is 3.8 contracts, sent as 3.
    NData::PropertyManager::getInstance()->setInt64("showContractType", 1);
    Platform::TestLoop::runUntilIdle();
    typeInto(hwnd, amount, L"1");
    click(hwnd, cell(0, L"sell"));
    waitIdle();
    EXPECT_EQ(lastFields("future/api/trade.do")["amount"], "3");
    NData::PropertyManager::getInstance()->setInt64("showContractType", 0);
    // Four of the five are held by the resting closes: one is left to close.
    NData::FuturesPositionManager::getInstance()->requestPositions("BTC", account);
    waitIdle();
    EXPECT_EQ(text(0, L"label_availableAmount"), L"1张");

    // The whole position at market, once.
    Testing::script("future/api/futureDealAll.do", R"({"hold":"all"})");
    click(hwnd, cell(0, L"sell_all"));
    click(hwnd, cell(0, L"sell_all"));
    waitUntil([] { return Testing::release("all") == 1; });
    waitIdle();
    ASSERT_EQ(received("future/api/futureDealAll.do").size(), 1u);
    EXPECT_EQ(lastFields("future/api/futureDealAll.do"),
              (std::map<std::string, std::string>{{"isClient", "5"}, {"symbol", "0"}, {"type", "3"}, {"contractId", kBtcWeek},
                                                   {"leverRate", "0"}}));
}

// In coins, the free amount is shown rounded up: 5 contracts of 100 at 60000 are 0.0083 coin,
// shown 0.01, which would be 6 contracts. The amount filled in, untouched, closes the 5 free
// contracts.
TEST_F(FuturesPositionListTest, TheFreeAmountFilledInInCoinsClosesTheFreeContracts) {
    auto account = trader();
    openPosition(account, kBtcWeek, 0, 1, 5, 60000);
    NData::PropertyManager::getInstance()->setInt64("showContractType", 1);
    struct ContractsAgain {
        ~ContractsAgain() { NData::PropertyManager::getInstance()->setInt64("showContractType", 0); }
    } contractsAgain;
    openList();
    ASSERT_EQ(list->getRows().shownRows(), 1);
    auto* amount = static_cast<CEditUI*>(cell(0, L"edit_flat_amount"));
    typeInto(hwnd, static_cast<CEditUI*>(cell(0, L"edit_flat_price")), L"60100");
    EXPECT_EQ(amount->GetText(), L"0.01");
    click(hwnd, cell(0, L"sell"));
    waitIdle();
    EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), L"");
    ASSERT_EQ(received("future/api/trade.do").size(), 1u);
    EXPECT_EQ(lastFields("future/api/trade.do")["amount"], "5");
}

// Coins typed into a row close the whole contracts they are at the position's average price:
// 1.005 coin at 60000 is 603 contracts of 100, never 602.
TEST_F(FuturesPositionListTest, CoinsTypedInARowCloseTheWholeContractsTheyAre) {
    auto account = trader();
    openPosition(account, kBtcWeek, 0, 1, 700, 60000);
    NData::PropertyManager::getInstance()->setInt64("showContractType", 1);
    struct ContractsAgain {
        ~ContractsAgain() { NData::PropertyManager::getInstance()->setInt64("showContractType", 0); }
    } contractsAgain;
    openList();
    ASSERT_EQ(list->getRows().shownRows(), 1);
    typeInto(hwnd, static_cast<CEditUI*>(cell(0, L"edit_flat_price")), L"60100");
    typeInto(hwnd, static_cast<CEditUI*>(cell(0, L"edit_flat_amount")), L"1.005");
    click(hwnd, cell(0, L"sell"));
    waitIdle();
    ASSERT_EQ(received("future/api/trade.do").size(), 1u) << Util::wideToAnsi(find(hwnd, L"close_alert")->GetText());
    EXPECT_EQ(lastFields("future/api/trade.do")["amount"], "603");
}

// A coin amount typed below the free amount shown can still come to more contracts than are
// free (1 contract at 60000 is shown 0.01 coin; 0.005 coin is 3 contracts): refused, naming the
// free contracts. The free amount typed as shown closes them.
TEST_F(FuturesPositionListTest, ACloseInCoinsThatComesToMoreContractsThanAreFreeIsRefused) {
    auto account = trader();
    openPosition(account, kBtcWeek, 0, 1, 1, 60000);
    NData::PropertyManager::getInstance()->setInt64("showContractType", 1);
    struct ContractsAgain {
        ~ContractsAgain() { NData::PropertyManager::getInstance()->setInt64("showContractType", 0); }
    } contractsAgain;
    openList();
    ASSERT_EQ(list->getRows().shownRows(), 1);
    auto* amount = static_cast<CEditUI*>(cell(0, L"edit_flat_amount"));
    typeInto(hwnd, static_cast<CEditUI*>(cell(0, L"edit_flat_price")), L"60100");
    EXPECT_EQ(amount->GetText(), L"0.01");
    typeInto(hwnd, amount, L"0.005");
    click(hwnd, cell(0, L"sell"));
    EXPECT_EQ(find(hwnd, L"close_alert")->GetText(), L"输入的数量超过了可平数量1张");
    EXPECT_EQ(list->GetPaintManager()->GetFocus(), amount);
    EXPECT_TRUE(received("future/api/trade.do").empty());
    typeInto(hwnd, amount, L"0.01");
    click(hwnd, cell(0, L"sell"));
    waitIdle();
    ASSERT_EQ(received("future/api/trade.do").size(), 1u);
    EXPECT_EQ(lastFields("future/api/trade.do")["amount"], "1");
}

TEST_F(FuturesPositionListTest, APositionThatGoesWhileItsRowIsEditedLeavesNothingBehind) {
    auto account = trader();
    openPosition(account, kBtcWeek, 0, 1, 2, 380);
    openPosition(account, kBtcWeek, 0, 2, 4, 420);
    openList();
    ASSERT_EQ(list->getRows().shownRows(), 2);
    auto* amount = static_cast<CEditUI*>(cell(1, L"edit_flat_amount"));
    click(hwnd, amount);
    ASSERT_TRUE(amount->IsFocused());
    const std::wstring keyOfRow1 = cell(1, L"sell")->GetUserData();

    // The exchange closes the second row's position; the reload takes it away.
    const bool secondIsLong = text(1, L"label_future").rfind(L"多-", 0) == 0;
    Testing::SimEnvironment::sim().control(
        "futures/position", std::string("{\"userId\":\"100001\",\"contractId\":\"") + kBtcWeek +
                                "\",\"symbol\":0,\"side\":" + (secondIsLong ? "1" : "2") + ",\"amount\":" +
                                (secondIsLong ? "-2" : "-4") + ",\"price\":400,\"leverRate\":10}");
    NData::FuturesPositionManager::getInstance()->requestPositions("BTC", account);
    // The exchange's position push and the reload's answer may come in either order, and a
    // busy machine may hand over the second after the first has been drawn.
    waitUntil([&] { return list->getRows().shownRows() == 1; });
    waitIdle();
    EXPECT_FALSE(amount->IsFocused()) << "no edit is typed into while rows are rewritten";
    EXPECT_EQ(list->getRows().shownRows(), 1);
    EXPECT_NE(cell(0, L"sell")->GetUserData(), keyOfRow1);
    // The hidden row's stale key finds no position: nothing is sent.
    TNotifyUI stale{};
    stale.sType = L"click";
    stale.pSender = cell(1, L"sell_all");
    list->Notify(stale);
    waitIdle();
    EXPECT_TRUE(received("future/api/futureDealAll.do").empty());
}

TEST_F(FuturesPositionListTest, APushAfterOneSideOfAContractClosesKeepsItsOtherSide) {
    // The position channel's push replaces what the list holds of a contract: a push that
    // came after the reload and carried both sides at 0 took the side still held away.
    auto account = trader();
    openPosition(account, kBtcWeek, 0, 1, 2, 380);
    openPosition(account, kBtcWeek, 0, 2, 4, 420);
    openList();
    ASSERT_EQ(list->getRows().shownRows(), 2);
    // The push reaches only a link that already listens: on a busy machine the account's link
    // may still be subscribing.
    waitForChannel("vq_info_future_btc_position");
    Testing::SimEnvironment::sim().control(
        "futures/position", std::string("{\"userId\":\"100001\",\"contractId\":\"") + kBtcWeek +
                                "\",\"symbol\":0,\"side\":1,\"amount\":-2,\"price\":400,\"leverRate\":10}");
    // No reload: only the push tells the list.
    waitUntil([&] { return list->getRows().shownRows() != 2; });
    waitIdle();
    ASSERT_EQ(list->getRows().shownRows(), 1);
    EXPECT_EQ(text(0, L"label_future").rfind(L"空-", 0), 0u) << "the short side stays";
}

// Longs of one contract at 20x (190) and at 10x (56) are two rows, and a row closes its own
// position: the 10x row's close of its 56, typed (卖出平多) or whole (平仓), both sent with its
// lever rate of 10, closed 56 of the 20x position and left the 10x one.
TEST_F(FuturesPositionListTest, ARowsCloseClosesThePositionOfItsLeverRate) {
    struct Case {
        const char* user;
        const wchar_t* button;
        const char* path;
    };
    const Case cases[] = {
        {"100027", L"sell", "future/api/trade.do"},
        {"100028", L"sell_all", "future/api/futureDealAll.do"},
    };
    // The close goes out at the row's price of 400: the exchange's held bids stay above it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto account = trader(c.user);
        fixedMargin(account);
        openPosition(account, kBtcWeek, 0, 1, 190, 584, 20, c.user);
        openPosition(account, kBtcWeek, 0, 1, 56, 584, 10, c.user);
        openList();
        ASSERT_EQ(list->getRows().shownRows(), 2);
        const int row = text(0, L"label_lever") == L"10" ? 0 : 1;
        ASSERT_EQ(text(row, L"label_lever"), L"10");
        ASSERT_EQ(text(1 - row, L"label_lever"), L"20");
        EXPECT_EQ(static_cast<CEditUI*>(cell(row, L"edit_flat_amount"))->GetText(), L"56");

        // A close under the bids: it deals at once.
        click(hwnd, cell(row, c.button));
        waitIdle();
        ASSERT_EQ(received(c.path).size(), 1u) << Util::wideToAnsi(find(hwnd, L"close_alert")->GetText());
        EXPECT_EQ(lastFields(c.path)["leverRate"], "10");
        // The exchange's position push and a reload's answer may come in either order.
        NData::FuturesPositionManager::getInstance()->requestPositions("BTC", account);
        waitUntil([&] { return list->getRows().shownRows() == 1; });
        waitIdle();
        ASSERT_EQ(list->getRows().shownRows(), 1);
        EXPECT_EQ(text(0, L"label_lever"), L"20");
        EXPECT_EQ(text(0, L"label_positionAmount"), L"190张");

        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim().control("futures/state", std::string("{\"userId\":\"") + c.user + "\"}").c_str());
        ASSERT_TRUE(d.IsObject() && d.HasMember("positions"));
        ASSERT_EQ(d["positions"].Size(), 1u);
        EXPECT_EQ(d["positions"][0]["leverRate"].GetInt(), 20);
        EXPECT_EQ(d["positions"][0]["amount"].GetInt(), 190);
        ::DestroyWindow(hwnd);
        Platform::TestLoop::runUntilIdle();
    }
}

TEST_F(FuturesPositionListTest, MarginOfAFixedPositionIsAddedAndTakenOut) {
    auto account = trader();
    fixedMargin(account);
    // Opened at the exchange's price now: no loss eats into the margin that can come out.
    const double price = simPrice("btc");
    openPosition(account, kBtcWeek, 0, 1, 10, price);
    // The contract's ticker at that price too, whatever the simulated market has moved to.
    setTicker(kBtcWeekKey, price, price * 1.05, price * 0.95);
    waitIdle();
    // Margin above what the contracts need, so that some can be taken out. The exchange pushes
    // the change: the program counts it in at once and then reloads the positions for the
    // exchange's own figures, which may already hold it. Until that reload is in, the margin
    // may read twice the half coin, so the test waits for it.
    waitForChannel("vq_future_change_bond");
    const size_t loads = received("future/api/holding.do").size();
    API::FuturesFixedBondParam extra;
    extra.contractId = kBtcWeek;
    extra.amount = "0.5";
    run(std::make_shared<TASK::FuturesAddFixedBondTask>(extra, account));
    waitUntil([&] { return received("future/api/holding.do").size() > loads; });
    waitIdle();
    openList();
    ASSERT_EQ(list->getRows().shownRows(), 1);
    EXPECT_EQ(list->getMarginDisplay(), 1);
    EXPECT_TRUE(find(hwnd, L"lhi_lever")->IsVisible());
    EXPECT_FALSE(find(hwnd, L"cross_force_price")->IsVisible());
    ASSERT_TRUE(cell(0, L"btn_bond")->IsEnabled());

    // The row's margin button opens the window, modal over the frame's window.
    EXPECT_TRUE(whileModal(L"VelmorFuturesChangeBondWnd", [&] { click(hwnd, cell(0, L"btn_bond")); },
                           [](HWND modal) { EXPECT_EQ(find(modal, L"action")->GetText(), L"增加保证金"); }));
    // The same window without its modal loop, for the rest of the test.
    const std::string key = FuturesUi::userDataOf(cell(0, L"btn_bond"));
    HWND bond = openBondWindow(key);
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(find(bond, L"coin")->GetText(), L"BTC");
    EXPECT_EQ(find(bond, L"type")->GetText(), L"多头");
    // What can be added is the coin's free balance: the 5 coins less the margin the position
    // holds (its contracts' and the half coin added).
    const std::wstring addLimit = find(bond, L"limit")->GetText();
    ASSERT_EQ(addLimit.rfind(L"\u0E3F", 0), 0u);
    EXPECT_NEAR(std::stod(addLimit.substr(1)), 5 - 0.5 - 10 * 100 / price / 10, 2e-4);
    typeInto(bond, find<CEditUI>(bond, L"amount"), L"5");
    EXPECT_EQ(find(bond, L"alert")->GetText(), L"数量大于最多可调整数量");
    click(bond, find(bond, L"confirm_btn"));
    EXPECT_EQ(received("future/api/addFixedBond.do").size(), 1u) << "only the set-up's";
    typeInto(bond, find<CEditUI>(bond, L"amount"), L"0.123456");
    EXPECT_EQ(find(bond, L"amount")->GetText(), L"0.1234");
    EXPECT_EQ(find(bond, L"alert")->GetText(), L"");

    // Taking out: the maximum and the liquidation price follow the mode at once.
    const std::wstring addPrice = find(bond, L"force_price")->GetText();
    click(bond, find(bond, L"reduce"));
    EXPECT_EQ(find(bond, L"action")->GetText(), L"减少保证金");
    // The half coin added above what the contracts need, less any loss at the price now.
    const std::wstring limit = find(bond, L"limit")->GetText();
    ASSERT_EQ(limit.rfind(L"\u0E3F", 0), 0u);
    const double most = std::stod(limit.substr(1));
    EXPECT_GT(most, 0.4);
    EXPECT_LE(most, 0.5);
    EXPECT_NE(find(bond, L"force_price")->GetText(), addPrice) << "the same amount means the opposite change";
    EXPECT_EQ(find(bond, L"alert")->GetText(), L"");
    // A comma or a second point in the amount stays where it was typed and refuses the
    // change, and so does a pasted text that is no number the amount can take; mended, the
    // amount goes out as it reads.
    auto* amount = find<CEditUI>(bond, L"amount");
    const std::vector<Testing::RefusedEntry> refusals = Testing::refusedEntries(
        {{L"0,1234", false, kNumericCommaRefusedText}, {L"0.12.34", false, kNumericSecondPointText}}, 4);
    for (const Testing::RefusedEntry& refused : refusals) {
        SCOPED_TRACE(Util::wideToAnsi(refused.text));
        if (refused.pasted)
            pasteInto(bond, amount, refused.text);
        else
            typeInto(bond, amount, refused.text);
        EXPECT_EQ(amount->GetText(), refused.text);
        EXPECT_EQ(find(bond, L"alert")->GetText(), refused.reason) << "said while typing";
        EXPECT_EQ(Testing::textCutBy(find(bond, L"alert")), 0) << "the reason is cut off its line";
        click(bond, find(bond, L"confirm_btn"));
        EXPECT_EQ(find(bond, L"alert")->GetText(), refused.reason);
        EXPECT_TRUE(find(bond, L"confirm_btn")->IsEnabled());
        EXPECT_TRUE(received("future/api/subtractFixedBond.do").empty());
    }
    // The amount is the window's only field: a Tab comes back to it with what it holds
    // selected, so the amount typed after it replaces the one before (never 0.20.1234).
    typeInto(bond, amount, L"0.2");
    EXPECT_EQ(Testing::pressTab(*CPaintManagerUI::FromWindow(bond), 1), std::vector<std::wstring>{L"amount"});
    Platform::Headless::typeText(L"0.1234");
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(amount->GetText(), L"0.1234");
    EXPECT_EQ(find(bond, L"alert")->GetText(), L"");
    click(bond, find(bond, L"confirm_btn"));
    EXPECT_FALSE(find(bond, L"confirm_btn")->IsEnabled()) << "one press, one change";
    waitIdle();
    EXPECT_EQ(lastFields("future/api/subtractFixedBond.do"),
              (std::map<std::string, std::string>{{"isClient", "5"}, {"type", "1"}, {"contractId", kBtcWeek},
                                                   {"amount", "0.1234"}, {"leverRate", "10"}}));
    EXPECT_EQ(find(bond, L"alert")->GetText(), L"装出保证金成功");
    EXPECT_FALSE(find(bond, L"confirm_btn")->IsEnabled());
    // The amount went out: the edit is empty, and the most that can still come out is what
    // the exchange now holds above the contracts' need.
    EXPECT_EQ(find(bond, L"amount")->GetText(), L"");
    // (The exchange's push of the change may come after its answer.)
    auto limitNow = [&] { return std::stod(find(bond, L"limit")->GetText().substr(1)); };
    waitUntil([&] { return limitNow() < most - 0.1; });
    EXPECT_NEAR(limitNow(), most - 0.1234, 2e-4) << "before: " << most;
    EXPECT_EQ(find(bond, L"alert")->GetText(), L"装出保证金成功");
    Platform::TestLoop::advance(FuturesChangeBondWnd::kCloseAfterSuccessMs - 1);
    EXPECT_TRUE(::IsWindow(bond));
    Platform::TestLoop::advance(1);
    EXPECT_FALSE(::IsWindow(bond)) << "closes two seconds after a change went through";

    // A refusal keeps the window and its input, with the exchange's reason.
    bond = openBondWindow(key);
    click(bond, find(bond, L"reduce"));
    typeInto(bond, find<CEditUI>(bond, L"amount"), L"0.1");
    Testing::script("future/api/subtractFixedBond.do", R"({"json":{"result":false,"errorCode":20029}})");
    click(bond, find(bond, L"confirm_btn"));
    waitIdle();
    const std::wstring alert = find(bond, L"alert")->GetText();
    EXPECT_EQ(alert.rfind(L"操作失败,", 0), 0u) << alert;
    EXPECT_TRUE(find(bond, L"confirm_btn")->IsEnabled());
    EXPECT_EQ(find(bond, L"amount")->GetText(), L"0.1");
}

// The most margin that can come out is the figure it is, worked out from the exchange's own
// (the margin it holds, less what the contracts need at the open price), and the exchange lets
// all of it go: taken out whole, nothing of it is refused. Shorts opened well above the
// contract's price, so that no loss at the exchange's price eats into it. Among them the one
// that held 3.4463 for 1612 contracts of 10 at 500 (1000 opened, 0.2223 added, 612 more), which
// need 3.224: Ł0.2223 can come out, though 3.4463 - 3.224 is a hair under it in binary.
TEST_F(FuturesPositionListTest, TheMostMarginThatCanComeOutIsTakenOutWhole) {
    struct Case {
        const char* user;
        const char* contract;
        const char* key;
        int symbol;
        int lever;
        int opened;
        double price;
        const wchar_t* added;
        int more;
        double bond;
        double need;
        const wchar_t* offered;
    };
    const Case cases[] = {
        {"100021", kLtcWeek, kLtcWeekKey, 1, 10, 1000, 500, L"0.2223", 612, 3.4463, 3.224, L"\u01410.2223"},
        {"100022", kLtcWeek, kLtcWeekKey, 1, 20, 1, 500, L"0.0297", 1, 0.0317, 0.002, L"\u01410.0297"},
        {"100023", kBtcWeek, kBtcWeekKey, 0, 10, 1, 5000, L"0.0112", 12, 0.0372, 0.026, L"\u0E3F0.0112"},
        {"100024", kBtcWeek, kBtcWeekKey, 0, 20, 1, 5000, L"0.2406", 12, 0.2536, 0.013, L"\u0E3F0.2406"},
    };
    // The shorts stay above the exchange's prices (its contracts near 590 and 9 USD) on any day
    // the suites run: the walk takes the BTC contract above 5000 in later years, and a loss
    // there would rightly keep some of the margin in.
    for (const Case& c : cases) {
        SCOPED_TRACE(Util::wideToAnsi(c.offered));
        auto account = trader(c.user);
        fixedMargin(account);
        frame()->setCoinKey(c.key);
        setTicker(c.key, c.price, c.price * 1.05, c.price * 0.95);
        openPosition(account, c.contract, c.symbol, 2, c.opened, c.price, c.lever, c.user);
        openList();
        ASSERT_EQ(list->getRows().shownRows(), 1);
        const std::string key = FuturesUi::userDataOf(cell(0, L"btn_bond"));
        // The margin added in the window; the exchange's push of it reloads the positions.
        waitForChannel("vq_future_change_bond", 1, c.user);
        size_t loads = received("future/api/holding.do").size();
        HWND bond = openBondWindow(key);
        ASSERT_NE(bond, nullptr);
        typeInto(bond, find<CEditUI>(bond, L"amount"), c.added);
        click(bond, find(bond, L"confirm_btn"));
        waitUntil([&] { return received("future/api/holding.do").size() > loads; });
        waitIdle();
        EXPECT_EQ(lastFields("future/api/addFixedBond.do")["amount"], Util::wideToAnsi(c.added));
        ::DestroyWindow(bond);
        Platform::TestLoop::runUntilIdle();
        openPosition(account, c.contract, c.symbol, 2, c.more, c.price, c.lever, c.user);

        auto positions = NData::FuturesPositionManager::getInstance()->getPositions(c.symbol ? "LTC" : "BTC", account);
        ASSERT_EQ(positions->size(), 1);
        ASSERT_EQ(positions->get(0)->amount, c.opened + c.more);
        ASSERT_EQ(positions->get(0)->priceCost, c.price);
        ASSERT_EQ(positions->get(0)->bond, c.bond) << "the exchange's figure, as it reported it";
        bond = openBondWindow(key);
        ASSERT_NE(bond, nullptr);
        click(bond, find(bond, L"reduce"));
        EXPECT_EQ(find(bond, L"action")->GetText(), L"减少保证金");
        const std::wstring offered = find(bond, L"limit")->GetText();
        EXPECT_EQ(offered, c.offered);

        // The figure offered, typed and pressed, goes through: the position keeps what its
        // contracts need, to the unit.
        loads = received("future/api/holding.do").size();
        typeInto(bond, find<CEditUI>(bond, L"amount"), offered.substr(1));
        EXPECT_EQ(find(bond, L"alert")->GetText(), L"");
        click(bond, find(bond, L"confirm_btn"));
        waitIdle();
        EXPECT_EQ(lastFields("future/api/subtractFixedBond.do")["amount"], Util::wideToAnsi(offered.substr(1)));
        EXPECT_EQ(find(bond, L"alert")->GetText(), L"装出保证金成功");
        waitUntil([&] { return received("future/api/holding.do").size() > loads; });
        waitIdle();
        positions = NData::FuturesPositionManager::getInstance()->getPositions(c.symbol ? "LTC" : "BTC", account);
        ASSERT_EQ(positions->size(), 1);
        EXPECT_EQ(positions->get(0)->bond, c.need);
        EXPECT_EQ(find(bond, L"limit")->GetText(), offered.substr(0, 1) + L"0.0000") << "nothing more comes out";
        ::DestroyWindow(bond);
        ::DestroyWindow(hwnd);
        Platform::TestLoop::runUntilIdle();
    }
}

// A margin change whose answer does not say how it went may have gone through: the window says
// so while the account's and the position's figures keep coming (its maximum and liquidation
// price follow them), and 确定 sends nothing until the trader changes the amount. A refusal
// stays said over the figures too, with 确定 on.
TEST_F(FuturesPositionListTest, AMarginChangeOfUnknownOutcomeStaysSaidOverTheFiguresThatFollow) {
    auto account = trader();
    fixedMargin(account);
    const double price = simPrice("btc");
    openPosition(account, kBtcWeek, 0, 1, 10, price);
    setTicker(kBtcWeekKey, price, price * 1.05, price * 0.95);
    waitIdle();
    openList();
    ASSERT_EQ(list->getRows().shownRows(), 1);
    auto* w = new FuturesChangeBondWnd("frame0", FuturesUi::userDataOf(cell(0, L"btn_bond")));
    HWND bond = w->Create(nullptr, L"FuturesChangeBondWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 2, 20, 800, 200);
    Platform::TestLoop::runUntilIdle();
    ASSERT_NE(bond, nullptr);
    auto* amount = find<CEditUI>(bond, L"amount");
    auto* confirm = find(bond, L"confirm_btn");
    auto alert = [&] { return std::wstring(find(bond, L"alert")->GetText()); };
    size_t sent = 0;
    for (const Testing::LostAnswer& c : Testing::lostAnswers()) {
        SCOPED_TRACE(c.what);
        const size_t figures = received("future/api/userinfo.do").size();
        std::optional<Testing::QuickTimeOut> quick;
        if (c.timesOut) quick.emplace();
        Testing::script("future/api/addFixedBond.do", c.script);
        // A new amount each time: only a change of it lets the next one go.
        typeInto(bond, amount, sent % 2 ? L"0.01" : L"0.02");
        ASSERT_TRUE(confirm->IsEnabled());
        click(bond, confirm);
        ++sent;
        waitUntil([&] { return received("future/api/addFixedBond.do").size() == sent; });
        if (quick) quick->end();
        waitUntil([&] { return alert() == API::kOutcomeUnknownText; });
        // The account's figures are reloaded after it; they change nothing of what is said.
        waitUntil([&] { return received("future/api/userinfo.do").size() > figures; });
        waitIdle();
        EXPECT_EQ(alert(), API::kOutcomeUnknownText) << "wiped by the figures that followed";
        EXPECT_FALSE(confirm->IsEnabled());
        EXPECT_EQ(amount->GetText(), sent % 2 ? L"0.02" : L"0.01") << "the amount stays for the trader to see";
        click(bond, confirm);
        w->GetPaintManager()->SendNotify(confirm, DUI_MSGTYPE_CLICK);
        Platform::TestLoop::runUntilIdle();
        EXPECT_EQ(received("future/api/addFixedBond.do").size(), sent) << "sent again";
        if (c.carriedOut) EXPECT_TRUE(Platform::Headless::renderToPng(bond, Testing::testHome() + "/margin-unknown.png"));
    }
    // Changing the amount gives the choice back.
    typeInto(bond, amount, L"0.03");
    EXPECT_EQ(alert(), L"");
    EXPECT_TRUE(confirm->IsEnabled());

    // A refusal: said over the figures that come next, 确定 on.
    Testing::script("future/api/addFixedBond.do", R"({"json":{"result":false,"errorCode":20029}})");
    click(bond, confirm);
    waitIdle();
    EXPECT_EQ(alert(), L"操作失败,转出金额大于可转金额");
    const size_t figures = received("future/api/userinfo.do").size();
    NData::FuturesAccountManager::getInstance()->requestFuturesAccount(account);
    waitIdle();
    ASSERT_GT(received("future/api/userinfo.do").size(), figures);
    EXPECT_EQ(alert(), L"操作失败,转出金额大于可转金额");
    EXPECT_TRUE(confirm->IsEnabled());
    EXPECT_EQ(received("future/api/addFixedBond.do").size(), sent + 1);
}

}  // namespace
