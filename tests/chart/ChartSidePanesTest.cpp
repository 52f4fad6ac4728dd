// The side panes of a frame: the depth chart (its data source's merge steps and the books it
// holds, the ladder over a table of books, the futures band, the footer's buttons, rows that
// hand their price to the main window's order forms) and the trade list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChartArea.h"
#include "chart/COrderBookArea.h"
#include "chart/OrderBookDataSource.h"
#include "chart/OrderBookPlotters.h"
#include "chart/TradeHistoryDataSource.h"
#include "core/Exception.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/FuturesCoinSymbol.h"
#include "model/TradeHistoryList.h"
#include "model/OrderBookList.h"
#include "platform/gdiplus/DrawingLog.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PropertyManager.h"
#include "tests/chart/SidePaneFixture.h"

using namespace Velmor;
using namespace Velmor::Chart;
using ChartTest::walk;

namespace {

NData::FuturesCoinSymbol contracts(const char* id, const char* type) {
    NData::FuturesCoinSymbol list;
    NData::FuturesCoinSymbolItem item;
    item.assign(id, type);
    list.add(item);
    return list;
}

std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

class SidePanesTest : public ChartTest::SidePaneFixture {
protected:
    void TearDown() override {
        SidePaneFixture::TearDown();
        NData::CoinList::getInstance()->updateBtcFuturesContracts(NData::FuturesCoinSymbol());
        NData::CoinList::getInstance()->updateLtcFuturesContracts(NData::FuturesCoinSymbol());
        setSetting("showCurrencyType", 0);
        setSetting("showContractType", 0);
        NData::AccountList* accounts = NData::AccountList::getInstance();
        accounts->setCurrentIndex(-1);
        while (accounts->size() > 0) accounts->removeAt(0);
    }
    static void setSetting(const char* name, int64_t v) { NData::PropertyManager::getInstance()->setInt64(name, v); }
    // The this-week BTC contract (com.BTC0926, symbol com.BTCThisWeek).
    static std::string thisWeekBtc() {
        NData::CoinList::getInstance()->updateBtcFuturesContracts(contracts("2014092603401", "this_week"));
        return "com.BTC0926";
    }
    OrderBookDataSource* depth(const std::string& frame = "frame0") {
        return static_cast<OrderBookDataSource*>(manager->getDataSource(frame + ".order"));
    }
    OrderBookPlotter* ladder(const std::string& frame = "frame0") {
        return static_cast<OrderBookPlotter*>(manager->getPlotter(frame + ".order.main.main"));
    }
    int users(const std::string& coin, const std::string& level) {
        auto book = NData::OrderBookManager::getInstance()->getOrderBook(coin, level);
        return book ? book->userCount : 0;
    }
};

TEST_F(SidePanesTest, MergeStepsOfEveryCoin) {
    const std::string btc = thisWeekBtc();
    NData::CoinList::getInstance()->updateLtcFuturesContracts(contracts("2014092603411", "this_week"));
    struct Case {
        std::string coin;
        int currency;
        std::vector<std::string> values, levels;
    } cases[] = {
        {"cn.BTC", 0, {"0.01", "0.1", "1"}, {"Dot01", "Dot1", "1"}},
        {"cn.LTC", 0, {"0.01", "0.1"}, {"Dot01", "Dot1"}},
        {"com.BTC", 0, {"0.01", "0.2"}, {"Dot01", "Dot2"}},
        {"com.LTC", 0, {"0.001", "0.01"}, {"Dot001", "Dot01"}},
        {btc, 0, {"0.01", "0.2"}, {"0usd", "1usd"}},
        {btc, 1, {"0.1", "1"}, {"0cny", "1cny"}},
        {"com.LTC0926", 0, {"0.001", "0.01"}, {"0usd", "1usd"}},
        {"com.LTC0926", 1, {"0.01", "0.1"}, {"0cny", "1cny"}},
    };
    for (const Case& c : cases) {
        setSetting("showCurrencyType", c.currency);
        OrderBookDataSource source(c.coin + ".orderBook");
        std::vector<std::string> values, levels;
        for (const auto& gap : source.getGaps()) {
            values.push_back(gap->value);
            levels.push_back(gap->level);
        }
        EXPECT_EQ(c.values, values) << c.coin << " " << c.currency;
        EXPECT_EQ(c.levels, levels) << c.coin << " " << c.currency;
        EXPECT_EQ(1, users(c.coin, c.levels[0])) << c.coin;
        EXPECT_EQ(0, source.getStatus());
    }
    EXPECT_EQ(0, users("cn.BTC", "Dot01"));
    // Keys without merge steps, or of coins the list does not hold, are refused.
    EXPECT_THROW(OrderBookDataSource("com.ETHQuarter.orderBook"), OS::Exception);
    EXPECT_THROW(OrderBookDataSource("com.BTC9999.orderBook"), OS::Exception);
    EXPECT_THROW(OrderBookDataSource("cn.orderBook"), OS::Exception);
    EXPECT_ANY_THROW(OrderBookDataSource("cnBTC"));
}

TEST_F(SidePanesTest, ChoosingAStepOrTheOtherCurrencySwitchesTheHeldBook) {
    OrderBookDataSource spot("cn.BTC.orderBook");
    spot.selectGap(2);
    EXPECT_EQ(0, users("cn.BTC", "Dot01"));
    EXPECT_EQ(1, users("cn.BTC", "1"));
    spot.selectGap(2);  // the same step holds on, with no second user
    EXPECT_EQ(1, users("cn.BTC", "1"));
    spot.selectGap(5);  // beyond the steps: the first
    EXPECT_EQ(0, spot.getSelectedGap());
    EXPECT_EQ(1, users("cn.BTC", "Dot01"));
    // A contract follows the display currency.
    const std::string btc = thisWeekBtc();
    OrderBookDataSource contract(btc + ".orderBook");
    contract.selectGap(1);
    EXPECT_EQ(1, users(btc, "1usd"));
    setSetting("showContractType", 1);
    setSetting("usdCnyRate", 0);  // neither moves the book
    EXPECT_EQ(1, users(btc, "1usd"));
    setSetting("showCurrencyType", 1);
    EXPECT_EQ(0, users(btc, "1usd"));
    EXPECT_EQ(1, users(btc, "1cny"));
    EXPECT_EQ("0.1", contract.getGaps()[0]->value);
    EXPECT_EQ("1", contract.getGaps()[1]->value);
    // A spot coin ignores the currency.
    EXPECT_EQ(1, users("cn.BTC", "Dot01"));
    // A new source of a coin whose book has a snapshot starts with it.
    publishDepth("cn.BTC", "Dot01", spotDepth(5, 1000, 1));
    OrderBookDataSource second("cn.BTC.orderBook");
    EXPECT_EQ(1, second.getStatus());
    EXPECT_TRUE(second.hasShownData);
    EXPECT_EQ(2, users("cn.BTC", "Dot01"));
}

TEST_F(SidePanesTest, RegionsAndTheLadderOverATableOfBooks) {
    load("cn.BTC.15m", walk(100));
    frameOn("frame0", "cn.BTC");
    buildWithSides(0, "cn.BTC");
    struct Case {
        const char* what;
        std::string depth;
        std::vector<std::string> asks, bids;  // price integer parts, top to bottom
    } cases[] = {
        {"200 levels a side", spotDepth(200, 1000, 1),
         {"1007", "1006", "1005", "1004", "1003", "1002", "1001"},
         {"999", "998", "997", "996", "995", "994", "993"}},
        {"fewer asks than rows: they stay by the band", spotDepth(3, 1000, 1, 2), {"1002", "1001"}, {"999", "998", "997"}},
        {"bids only", spotDepth(2, 1000, 1, 0), {}, {"999", "998"}},
        {"crossed: drawn as it came", spotDepth(2, 1000, -1), {"998", "999"}, {"1001", "1002"}},
        {"empty", "{\"sellDepthList\":[],\"buyDepthList\":[]}", {}, {}},
    };
    for (const Case& c : cases) {
        publishDepth("cn.BTC", "Dot01", c.depth);
        Platform::DrawingLog log;
        Platform::DrawingLog::setGlobal(&log);
        paint(900, 300, true);
        Platform::DrawingLog::setGlobal(nullptr);
        OrderBookPlotter* p = ladder();
        ASSERT_EQ(7, p->rowsPerSide) << c.what;  // (300 - 42 - 52) / 28
        // The price integer parts end 152 + 2 x 7 + 3 pixels left of the side's right edge.
        const int priceRight = p->bidsRect.right - 169;
        std::vector<std::string> asks, bids;
        for (const auto& op : log.named("DrawString")) {
            if (op.fontStyle != Gdiplus::FontStyleBold || op.layout[0] + op.layout[2] != priceRight) continue;
            const int y = static_cast<int>(op.layout[1]);
            if (y >= p->asksRect.top && y < p->asksRect.bottom) asks.push_back(narrow(op.text));
            if (y >= p->bidsRect.top && y < p->bidsRect.bottom) bids.push_back(narrow(op.text));
            if (y >= p->asksRect.top && y < p->asksRect.bottom && asks.size() == 1)
                EXPECT_EQ(p->asksRect.bottom - 14 * static_cast<int>(c.asks.size()), y) << c.what;
        }
        EXPECT_EQ(c.asks, asks) << c.what;
        EXPECT_EQ(c.bids, bids) << c.what;
    }
}

TEST_F(SidePanesTest, RowsPerSideAndTheFuturesBand) {
    const std::string btc = thisWeekBtc();
    load("cn.BTC.15m", walk(100));
    frameOn("frame0", "cn.BTC");
    buildWithSides(0, "cn.BTC");
    OrderBookPlotter* p = ladder();
    CChartArea area("frame0.order.main");
    area.layout(0, 0, 223, 300, true);
    p->layoutRegions(area);
    EXPECT_EQ(7, p->rowsPerSide);  // (300 - 42 - 52) / 28
    EXPECT_EQ(42, p->bandRect.bottom - p->bandRect.top);
    EXPECT_EQ((RECT{6, 280, 217, 300}), p->footerRect);
    // A this-week contract has the taller band.
    load(btc + ".15m", walk(100));
    buildWithSides(0, btc);
    p = ladder();
    p->layoutRegions(area);
    EXPECT_EQ(6, p->rowsPerSide);
    EXPECT_EQ(62, p->bandRect.bottom - p->bandRect.top);
    // Delivery countdowns.
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->get(btc);
    struct Case {
        int64_t seconds;
        const wchar_t* text;
    } cases[] = {{2 * 86400 + 3 * 3600, L"3天"}, {3 * 3600 + 10, L"3时"}, {3600 + 5 * 60, L"65分"},
                 {5 * 60 + 30, L"5分"},          {90, L"90秒"},            {40, L"40秒"}, {0, L""}};
    for (const Case& c : cases) {
        coin->setDelivery(c.seconds, Platform::MessageLoopClock::wallTime());
        EXPECT_EQ(std::wstring(c.text), OrderBookPlotter::countdownText(btc)) << c.seconds;
    }
    coin->setDelivery(0, 0);
    EXPECT_EQ(L"", OrderBookPlotter::countdownText(btc));  // not known yet
}

TEST_F(SidePanesTest, ARowClickReachesTheMainFramesOrderFormsWithItsPrice) {
    load("cn.BTC.15m", walk(100));
    std::shared_ptr<NData::Frame> frame = frameOn("frame0", "cn.BTC");
    buildWithSides(0, "cn.BTC");
    paint(900, 500, true);
    publishDepth("cn.BTC", "Dot01", spotDepth(50, 1000, 1));
    paint(900, 500);
    std::vector<std::string> heard;
    OS::Subscription trade = frame->tradeRequested.subscribe([&heard](NData::Frame&) { heard.push_back("trade"); });
    OS::Subscription click = frame->orderBookClicked.subscribe([&heard](const NData::OrderBookClickedParams& p) {
        heard.push_back(std::string(p.isBid ? "bid " : "ask ") + std::to_string(static_cast<int>(p.item->getPrice())));
    });
    OrderBookPlotter* p = ladder();
    const int x = (p->bidsRect.left + p->bidsRect.right) / 2;
    auto clickAt = [&](int y) {
        manager->onMouseMove("frame0", x, y);
        manager->onMouseDown("frame0", x, y);
        manager->onMouseUp("frame0", x, y);
    };
    // No account: only the trade request.
    clickAt(p->bidsRect.top + 3);
    EXPECT_EQ((std::vector<std::string>{"trade"}), heard);
    heard.clear();
    // With a current account the second bid and the best ask reach the forms.
    NData::AccountList* accounts = NData::AccountList::getInstance();
    accounts->add(std::make_shared<NData::Account>("trader", "cn"));
    accounts->setCurrentIndex(0);
    clickAt(p->bidsRect.top + 14 + 3);
    clickAt(p->asksRect.bottom - 3);
    EXPECT_EQ((std::vector<std::string>{"trade", "bid 998", "trade", "ask 1001"}), heard);
    heard.clear();
    // The hovered row is outlined.
    manager->onMouseMove("frame0", x, p->bidsRect.top + 3);
    EXPECT_EQ(p->bidsRect.top, p->getHoverRowRect().top);
    auto outlined = [&](const std::string& frameName) {
        Platform::DrawingLog log;
        Platform::DrawingLog::setGlobal(&log);
        paint(900, 500, false, frameName);
        Platform::DrawingLog::setGlobal(nullptr);
        for (const auto& op : log.named("DrawRectangle"))
            if (op.color == 0xFF66BBFFu) return true;
        return false;
    };
    EXPECT_TRUE(outlined("frame0"));
    // The band and the header are no rows.
    clickAt(p->bandRect.top + 5);
    clickAt(p->asksRect.top - 5);
    EXPECT_EQ(std::vector<std::string>{}, heard);
    // A detached frame's ladder hands nothing to the main window.
    load("com.BTC.15m", walk(100));
    std::shared_ptr<NData::Frame> detached = frameOn("frame1", "com.BTC");
    buildWithSides(0, "com.BTC", "frame1");
    paint(900, 500, true, "frame1");
    publishDepth("com.BTC", "Dot01", spotDepth(50, 500, 1));
    paint(900, 500, false, "frame1");
    int detachedHeard = 0;
    OS::Subscription other = detached->tradeRequested.subscribe([&detachedHeard](NData::Frame&) { ++detachedHeard; });
    OrderBookPlotter* p1 = ladder("frame1");
    manager->onMouseMove("frame1", x, p1->bidsRect.top + 3);
    EXPECT_FALSE(outlined("frame1"));
    manager->onMouseDown("frame1", x, p1->bidsRect.top + 3);
    manager->onMouseUp("frame1", x, p1->bidsRect.top + 3);
    EXPECT_EQ(0, detachedHeard);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SidePanesTest, TheFooterChoosesTheStepAndContractsSwitchTheirUnits) {
    load("cn.BTC.15m", walk(100));
    frameOn("frame0", "cn.BTC");
    buildWithSides(0, "cn.BTC");
    paint(900, 500, true);
    publishDepth("cn.BTC", "Dot01", spotDepth(20, 1000, 1));
    paint(900, 500);
    auto* area = static_cast<COrderBookArea*>(manager->getArea("frame0.order.main"));
    // Three steps for cn.BTC, the first selected; a click on the second holds its book.
    EXPECT_TRUE(area->mergeButtons[2].visible);
    EXPECT_TRUE(area->mergeButtons[0].selected);
    const RECT second = area->mergeButtons[1].rect;
    EXPECT_EQ(14, second.bottom - second.top);
    manager->onMouseMove("frame0", second.left + 5, second.top + 5);
    manager->onMouseDown("frame0", second.left + 5, second.top + 5);
    manager->onMouseUp("frame0", second.left + 5, second.top + 5);
    EXPECT_EQ(1, depth()->getSelectedGap());
    EXPECT_EQ(1, users("cn.BTC", "Dot1"));
    EXPECT_EQ(0, users("cn.BTC", "Dot01"));
    EXPECT_EQ(0, depth()->getStatus());  // nothing of that book yet
    paint(900, 500);
    EXPECT_TRUE(area->mergeButtons[1].selected);
    // The header's currency and unit change nothing for a spot coin.
    manager->onMouseDown("frame0", area->rect.left + 40, area->rect.top + 10);
    manager->onMouseUp("frame0", area->rect.left + 40, area->rect.top + 10);
    EXPECT_EQ(0, NData::PropertyManager::getInstance()->getInt64("showCurrencyType"));
    // For a contract they switch the display settings.
    const std::string btc = thisWeekBtc();
    load(btc + ".15m", walk(100));
    frameOn("frame0", btc);
    buildWithSides(0, btc);
    paint(900, 500, true);
    area = static_cast<COrderBookArea*>(manager->getArea("frame0.order.main"));
    EXPECT_TRUE(area->currencyButton.visible);
    EXPECT_FALSE(area->mergeButtons[2].visible);
    const RECT unit = area->unitButton.rect;
    manager->onMouseDown("frame0", unit.left + 3, unit.top + 3);
    manager->onMouseUp("frame0", unit.left + 3, unit.top + 3);
    EXPECT_EQ(1, NData::PropertyManager::getInstance()->getInt64("showContractType"));
    const RECT sign = area->currencyButton.rect;
    manager->onMouseDown("frame0", sign.left + 3, sign.top + 3);
    manager->onMouseUp("frame0", sign.left + 3, sign.top + 3);
    EXPECT_EQ(1, NData::PropertyManager::getInstance()->getInt64("showCurrencyType"));
    EXPECT_EQ(1, users(btc, "0cny"));
    EXPECT_EQ(0, users(btc, "0usd"));
}

TEST_F(SidePanesTest, TheTradeListNewestFirstColouredBySide) {
    load("cn.BTC.15m", walk(100));
    frameOn("frame0", "cn.BTC");
    buildWithSides(0, "cn.BTC");
    paint(900, 500, true);
    // Oldest first as pushed: a buy, a sell, a trade of another type (drawn as a buy).
    std::string batch = "[";
    for (int i = 0; i < 40; ++i) {
        const char* side = i % 3 == 0 ? "1" : i % 3 == 1 ? "2" : "x";
        batch += "[\"" + std::to_string(1000 + i) + ".50\",\"0.0" + std::to_string(i % 9 + 1) + "\",\"10:00:" +
                 (i < 10 ? "0" : "") + std::to_string(i) + "\",\"" + side + "\"]";
        batch += i < 39 ? "," : "]";
    }
    publishTrades("cn.BTC", batch);
    Platform::DrawingLog log;
    Platform::DrawingLog::setGlobal(&log);
    paint(900, 500);
    Platform::DrawingLog::setGlobal(nullptr);
    const RECT area = manager->getArea("frame0.trade.main")->rect;
    std::vector<std::pair<std::string, uint32_t>> prices;
    for (const auto& op : log.named("DrawString"))
        if (op.layout[0] == area.left + 62 && op.layout[1] >= area.top + 28) prices.emplace_back(narrow(op.text), op.color);
    // k rows fit: top + 28 + 14 k <= bottom - 4.
    const int k = (area.bottom - 4 - (area.top + 28)) / 14;
    ASSERT_EQ(static_cast<size_t>(k), prices.size());
    EXPECT_EQ("1039.50", prices[0].first);  // the newest first
    EXPECT_EQ(0xFF1BD357u, prices[0].second);  // 39 % 3 == 0: a buy
    EXPECT_EQ(0xFF1BD357u, prices[1].second);  // type "x": as a buy
    EXPECT_EQ(0xFFE82F2Fu, prices[2].second);  // 37: a sell
    // The amount's integer part "0" is dim in its side's colour.
    bool dim = false;
    for (const auto& op : log.named("DrawString"))
        if (op.layout[2] == area.right - area.left - 37 && op.layout[1] == area.top + 28) dim = op.text == L"0" && op.color == 0xFF007400u;
    EXPECT_TRUE(dim);
    // Without a K-line pane in the frame the list is not drawn.
    manager->removeDataSource("frame0.k0");
    log.clear();
    Platform::DrawingLog::setGlobal(&log);
    manager->invalidate("frame0.trade");
    paint(900, 500);
    Platform::DrawingLog::setGlobal(nullptr);
    for (const auto& op : log.named("DrawString"))
        if (op.layout[1] >= area.top + 28) EXPECT_NE(area.left + 62, op.layout[0]) << narrow(op.text);
}

TEST_F(SidePanesTest, NewSnapshotsRefreshOnlyTheirCoinsPanes) {
    load("cn.LTC.15m", walk(100));
    load("com.LTC.15m", walk(100));
    frameOn("frame0", "cn.LTC");
    frameOn("frame1", "com.LTC");
    buildWithSides(0, "cn.LTC");
    buildWithSides(0, "com.LTC", "frame1");
    EXPECT_EQ(0, depth()->getSize());
    EXPECT_FALSE(depth()->hasShownData);
    publishDepth("cn.LTC", "Dot01", spotDepth(5, 1000, 1));
    EXPECT_EQ(1, depth()->getSize());
    EXPECT_TRUE(depth()->hasShownData);
    EXPECT_FALSE(depth("frame1")->hasShownData);
    // A snapshot of another coin's book: refreshing it finds nothing for frame1.
    manager->onOrderBookUpdated("com.LTC.orderBook");
    EXPECT_EQ(0, depth("frame1")->getStatus());
    publishTrades("com.LTC", "[[\"500.00\",\"1.2\",\"10:00:00\",\"1\"]]");
    EXPECT_EQ(1, manager->getDataSource("frame1.trade")->getSize());
    EXPECT_EQ(0, manager->getDataSource("frame0.trade")->getSize());
    // A coin change re-keys both side panes.
    manager->switchSeries("frame0.order", "com.LTC.orderBook");
    manager->switchSeries("frame0.trade", "com.LTC.tradeHistory");
    EXPECT_EQ("com.LTC.orderBook", depth()->getFullName());
    EXPECT_EQ(2, users("com.LTC", "Dot001"));
    EXPECT_EQ(0, users("cn.LTC", "Dot01"));
    EXPECT_EQ(1, manager->getDataSource("frame0.trade")->getSize());
}

// At a delivery next week's contract is this week's under the same key: the frame on it goes
// on showing it, so its depth and trade panes move to this week's book and trades, whose
// channels carry it now, and let go of next week's, which carry the contract listed after it.
// What they held is let go of once, as it was taken.
TEST_F(SidePanesTest, AContractsPanesFollowItAtADelivery) {
    const char* const before = "com.BTCNextWeek.orderBook_0usd";
    const char* const after = "com.BTCThisWeek.orderBook_0usd";
    NData::OrderBookList& books = *NData::OrderBookList::getInstance();
    NData::TradeHistoryList& histories = *NData::TradeHistoryList::getInstance();
    auto usersOf = [&](const char* key) {
        auto book = books.find(key);
        return book ? book->userCount : 0;
    };
    auto tradeUsersOf = [&](const char* key) {
        auto history = histories.find(key);
        return history ? history->userCount : 0;
    };
    NData::CoinList& coins = *NData::CoinList::getInstance();
    coins.updateBtcFuturesContracts(contracts("2014100303402", "next_week"));
    const std::string coin = "com.BTC1003";
    {
        OrderBookDataSource depthSource(coin + ".orderBook");
        TradeHistoryDataSource tradeSource(coin + ".tradeHistory");
        ASSERT_EQ(before, depthSource.getOrderBook()->getName());
        EXPECT_EQ(1, usersOf(before));

        NData::FuturesCoinSymbol rolled;
        for (auto [id, type] : {std::pair{"2014100303402", "this_week"}, std::pair{"2014101003402", "next_week"}}) {
            NData::FuturesCoinSymbolItem item;
            ASSERT_TRUE(item.assign(id, type));
            rolled.add(item);
        }
        coins.updateBtcFuturesContracts(rolled);
        ASSERT_TRUE(depthSource.getOrderBook());
        EXPECT_EQ(after, depthSource.getOrderBook()->getName());
        EXPECT_EQ(1, usersOf(after));
        EXPECT_EQ(0, usersOf(before));
        ASSERT_TRUE(tradeSource.getTradeHistory());
        EXPECT_EQ("com.BTCThisWeek.tradeHistory", tradeSource.getTradeHistory()->getName());
        EXPECT_EQ(1, tradeUsersOf("com.BTCThisWeek.tradeHistory"));
        EXPECT_EQ(0, tradeUsersOf("com.BTCNextWeek.tradeHistory"));

        // The contract after it takes next week's book; this one's pane stays with its own.
        OrderBookDataSource next("com.BTC1010.orderBook");
        EXPECT_EQ(1, usersOf(before));
        publishDepth(coin, "0usd", spotDepth(5, 1000, 1));
        EXPECT_EQ(1, depthSource.getSize());
        EXPECT_EQ(0, next.getSize());
    }
    EXPECT_EQ(0, usersOf(after));
    EXPECT_EQ(0, usersOf(before));
    EXPECT_EQ(0, tradeUsersOf("com.BTCThisWeek.tradeHistory"));
}

}  // namespace

namespace {

// A new snapshot redraws only the ladder's cells that changed: the picture is the one a
// whole repaint gives, also when rows go away or a side gets longer.
TEST_F(SidePanesTest, ANewSnapshotDrawsWhatAWholeRepaintWould) {
    load("cn.BTC.15m", walk(100));
    frameOn("frame0", "cn.BTC");
    buildWithSides(0, "cn.BTC");
    paint(900, 400, true);
    const RECT area = manager->getArea("frame0.order.main")->rect;
    auto pixels = [&](Gdiplus::Bitmap* b) {
        std::vector<uint32_t> out;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                Gdiplus::Color c;
                b->GetPixel(x, y, &c);
                out.push_back(c.GetValue());
            }
        return out;
    };
    const std::string books[] = {spotDepth(40, 1000, 1), spotDepth(40, 1000, 1, 3), spotDepth(2, 1001, 1),
                                 spotDepth(40, 1001, 0.5)};
    for (const std::string& depth : books) {
        publishDepth("cn.BTC", "Dot01", depth);
        manager->invalidate("frame0.order");
        paint(900, 400);
        const std::vector<uint32_t> kept = pixels(base.get());
        manager->invalidate("frame0.order");
        manager->getArea("frame0.order.main")->changed = true;
        paint(900, 400);
        EXPECT_TRUE(kept == pixels(base.get())) << depth.substr(0, 80);
    }
}

}  // namespace

namespace {

// The texts of a ladder row (the price's two parts, each number's whole part, fraction and
// padding zeros) sit side by side in that order and never overlap, whatever the numbers'
// lengths, in a whole paint and in one that redraws only the cells that changed.
TEST_F(SidePanesTest, TheTextsOfALadderRowNeverOverlap) {
    load("cn.BTC.15m", walk(100));
    frameOn("frame0", "cn.BTC");
    buildWithSides(0, "cn.BTC");
    const std::string books[] = {
        "{\"sellDepthList\":[[\"1003.5\",\"35\"],[\"1002.25\",\"0.72\"],[\"1001\",\"123.4567\"]],"
        "\"buyDepthList\":[[\"999.99\",\"0.0001\"],[\"998\",\"12.5\"],[\"997.1\",\"1000\"]]}",
        "{\"sellDepthList\":[[\"1003.5\",\"35.1\"],[\"1002.25\",\"0.7\"],[\"1001\",\"3\"]],"
        "\"buyDepthList\":[[\"999.99\",\"10.0001\"],[\"998\",\"2.5\"],[\"997.1\",\"1\"]]}",
    };
    const Gdiplus::Font* font = getChartBoldFont();
    bool whole = true;
    for (const std::string& depth : books) {
        publishDepth("cn.BTC", "Dot01", depth);
        manager->invalidate("frame0.order");
        Platform::DrawingLog log;
        Platform::DrawingLog::setGlobal(&log);
        paint(900, 300, whole);
        Platform::DrawingLog::setGlobal(nullptr);
        OrderBookPlotter* p = ladder();
        // Each row's texts by their extents: right-aligned at the box's right edge.
        std::map<int, std::vector<std::pair<float, float>>> rows;
        std::map<int, std::string> rowText;
        int drawn = 0;
        for (const auto& op : log.named("DrawString")) {
            const int y = static_cast<int>(op.layout[1]);
            const bool inSides = (y >= p->asksRect.top && y < p->asksRect.bottom) || (y >= p->bidsRect.top && y < p->bidsRect.bottom);
            if (op.fontStyle != Gdiplus::FontStyleBold || !inSides) continue;
            Gdiplus::REAL width = 0;
            font->layoutFor(narrow(op.text), &width, nullptr);
            const float right = op.layout[0] + op.layout[2];
            rows[y].emplace_back(right - width, right);
            rowText[y] += narrow(op.text) + "|";
            ++drawn;
        }
        EXPECT_GE(drawn, whole ? 6 * 6 : 6) << depth;
        for (auto& row : rows) {
            std::sort(row.second.begin(), row.second.end());
            for (size_t i = 1; i < row.second.size(); ++i)
                EXPECT_LE(row.second[i - 1].second, row.second[i].first + 1.0f) << rowText[row.first];
        }
        whole = false;
    }
}

}  // namespace
