// Depth parsing, merging, accumulation and reading of order books.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/OrderBook.h"
#include "model/OrderBookItemList.h"
#include "tests/model/TestSupport.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;

namespace {
using Prices = std::vector<double>;

std::shared_ptr<OrderBookItem> bookRow(double price, double amount) {
    auto r = std::make_shared<OrderBookSpotItem>();
    r->setPrice(price);
    r->setAmount(amount);
    return r;
}
Prices prices(const OrderBookSide& side) {
    Prices out;
    for (const auto& r : side.rows()) out.push_back(r->getPrice());
    return out;
}
void fill(OrderBookSide& side, std::initializer_list<std::pair<double, double>> rows) {
    for (const auto& p : rows) side.add(bookRow(p.first, p.second));
}
}  // namespace

TEST(OrderBookMerge, ReplaceInsertAndDeletionBelowTheLastLevel) {
    OrderBookItemList depth;
    fill(depth.bids, {{100, 1}, {99, 1}, {98, 1}});
    OrderBookItemList update;
    fill(update.bids, {{99.0000000001, 5}, {97, 1}, {96, 0}});
    EXPECT_THROW(depth.mergeUpdate(update, false), Exception);
    EXPECT_EQ(prices(depth.bids), (Prices{100, 99.0000000001, 98, 97}));
    EXPECT_EQ(depth.bids.get(1)->getAmount(), 5);  // the level took the update's amount
}

TEST(OrderBookMerge, TableOfSingleSideUpdates) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> before, update;
        Prices after;
        std::vector<double> amounts;
    } cases[] = {
        {"delete a level", {{100, 1}, {99, 2}, {98, 3}}, {{99, 0}}, {100, 98}, {1, 3}},
        {"delete a missing level", {{100, 1}, {99, 2}}, {{99.5, 0}}, {100, 99}, {1, 2}},
        {"insert on top", {{100, 1}}, {{101, 4}}, {101, 100}, {4, 1}},
        {"append below", {{100, 1}}, {{90, 4}, {80, 5}}, {100, 90, 80}, {1, 4, 5}},
        {"into empty", {}, {{10, 1}, {9, 2}}, {10, 9}, {1, 2}},
        {"two new levels in a row", {{100, 1}, {90, 1}}, {{96, 2}, {95, 3}}, {100, 96, 95, 90},
         {1, 2, 3, 1}},
        {"insert then replace the same price", {{100, 1}}, {{99, 2}, {99, 3}}, {100, 99}, {1, 3}},
        {"tiny amount deletes", {{100, 1}, {99, 1}}, {{99, 1e-10}}, {100}, {1}},
    };
    for (const auto& c : cases) {
        OrderBookItemList depth, update;
        for (const auto& p : c.before) depth.bids.add(bookRow(p.first, p.second));
        for (const auto& p : c.update) update.bids.add(bookRow(p.first, p.second));
        depth.mergeUpdate(update, false);
        EXPECT_EQ(prices(depth.bids), c.after) << c.name;
        std::vector<double> amounts;
        for (const auto& r : depth.bids.rows()) amounts.push_back(r->getAmount());
        EXPECT_EQ(amounts, c.amounts) << c.name;
    }
}

TEST(OrderBookMerge, UnityReplacesBothSides) {
    OrderBookItemList depth, update;
    fill(depth.bids, {{100, 1}});
    fill(depth.asks, {{102, 1}, {101, 1}});
    fill(update.bids, {{50, 2}});
    depth.mergeUpdate(update, true);
    EXPECT_EQ(prices(depth.bids), Prices{50});
    EXPECT_TRUE(depth.asks.isEmpty());
}

TEST(OrderBookMerge, AnOverfullSideThrowsButTheBookKeepsMoving) {
    OrderBookItemList depth;
    for (int i = 0; i < DEPTH_SIDE_LIMIT; ++i) depth.bids.add(bookRow(1000 - i, 1));
    fill(depth.asks, {{2000, 1}});
    OrderBookItemList update;
    fill(update.bids, {{1500, 1}});  // the 201st level
    fill(update.asks, {{2001, 1}});
    EXPECT_THROW(depth.mergeUpdate(update, false), Exception);
    EXPECT_EQ(depth.asks.size(), 1);  // the asks of that update are not merged
    // The farthest bid went; the new best bid stayed.
    ASSERT_EQ(depth.bids.size(), DEPTH_SIDE_LIMIT);
    EXPECT_EQ(depth.bids.get(0)->getPrice(), 1500);
    EXPECT_EQ(depth.bids.get(DEPTH_SIDE_LIMIT - 1)->getPrice(), 1000 - (DEPTH_SIDE_LIMIT - 2));

    // The next update merges and publishes again instead of failing for ever.
    OrderBook book("cn.BTC.orderBook_Dot01");
    OrderBookItemList next;
    fill(next.bids, {{1500, 3}});
    EXPECT_TRUE(book.mergeAndPublish(depth, next, false));
    EXPECT_EQ(book.getLevel(1)->getAmount(), 3);

    // Asks overflow at their far end (the highest prices, first in the list).
    OrderBookItemList asks;
    for (int i = 0; i < DEPTH_SIDE_LIMIT; ++i) asks.asks.add(bookRow(3000 - i, 1));
    OrderBookItemList up;
    fill(up.asks, {{2500.5, 1}});
    EXPECT_THROW(asks.mergeUpdate(up, false), Exception);
    EXPECT_EQ(asks.asks.size(), DEPTH_SIDE_LIMIT);
    EXPECT_EQ(asks.asks.get(0)->getPrice(), 2999);
}

TEST(OrderBookAccumulate, OutwardFromTheBestPriceIntoTheSnapshotsOwnRows) {
    OrderBookItemList depth;
    fill(depth.asks, {{103, 1}, {102, 2}, {101, 3}});
    fill(depth.bids, {{100, 4}, {99, 1}, {98, 7}});
    OrderBookItemList snapshot(depth);
    snapshot.accumulateAsks(3);
    snapshot.accumulateBids(2);
    EXPECT_EQ(snapshot.asks.get(0)->getCumulativeAmount(), 6);
    EXPECT_EQ(snapshot.asks.get(1)->getCumulativeAmount(), 5);
    EXPECT_EQ(snapshot.asks.get(2)->getCumulativeAmount(), 3);
    EXPECT_EQ(snapshot.bids.get(0)->getCumulativeAmount(), 4);
    EXPECT_EQ(snapshot.bids.get(1)->getCumulativeAmount(), 5);
    EXPECT_EQ(snapshot.bids.get(1)->getCumulativeIntegerText(), L"5");
    EXPECT_EQ(snapshot.bids.get(2)->getCumulativeAmount(), 0);  // not asked for

    // The writer's depth and other snapshots of it are untouched: each has rows of its own.
    for (const auto& r : depth.bids.rows()) EXPECT_EQ(r->getCumulativeAmount(), 0);
    for (const auto& r : depth.asks.rows()) EXPECT_EQ(r->getCumulativeAmount(), 0);
    OrderBookItemList other(depth);
    EXPECT_EQ(other.bids.get(0)->getCumulativeAmount(), 0);
    EXPECT_NE(snapshot.bids.get(0), depth.bids.get(0));

    // A row read before its level was summed takes the sum when more levels are asked for
    // (cut to the depth), and stays the same row.
    auto third = snapshot.bids.get(2);
    snapshot.accumulateBids(10);
    EXPECT_EQ(snapshot.bids.get(2), third);
    EXPECT_EQ(third->getCumulativeAmount(), 12);
    EXPECT_EQ(third->getCumulativeIntegerText(), L"12");

    // The same for asks, summed from their last level: rows read before take their sums
    // only once their levels are summed, and the rows summed before keep theirs.
    OrderBookItemList asks(depth);
    asks.accumulateAsks(1);
    const auto farthest = asks.asks.get(0);
    const auto middle = asks.asks.get(1);
    EXPECT_EQ(asks.asks.get(2)->getCumulativeAmount(), 3);
    EXPECT_EQ(middle->getCumulativeAmount(), 0);
    asks.accumulateAsks(2);
    EXPECT_EQ(middle->getCumulativeAmount(), 5);
    EXPECT_EQ(middle->getCumulativeIntegerText(), L"5");
    EXPECT_EQ(farthest->getCumulativeAmount(), 0);
    asks.accumulateAsks(5);
    EXPECT_EQ(farthest->getCumulativeAmount(), 6);
    EXPECT_EQ(asks.asks.get(2)->getCumulativeAmount(), 3);
}

TEST(OrderBookRows, MadeOnFirstReadOnlyForTheLevelsRead) {
    OrderBook book("cn.BTC.orderBook_Dot01");
    OrderBookItemList depth;
    for (int i = 0; i < DEPTH_SIDE_LIMIT; ++i) depth.bids.add(bookRow(1000 - i, 1 + i % 3));
    ASSERT_TRUE(book.publish(depth));
    auto best = book.getLevel(1);
    ASSERT_TRUE(best);
    EXPECT_EQ(book.getLevel(1), best);  // kept with the snapshot: the same row again
    EXPECT_EQ(best->getPriceIntegerText(), L"1000");
    EXPECT_EQ(book.getLevel(200)->getPrice(), 801);
    // A newer snapshot has rows of its own; the row a window holds keeps its values.
    OrderBookItemList next(depth);
    next.bids.levels()[0].amount = 9;
    ASSERT_TRUE(book.publish(next));
    EXPECT_NE(book.getLevel(1), best);
    EXPECT_EQ(book.getLevel(1)->getAmount(), 9);
    EXPECT_EQ(best->getAmount(), 1);
}

namespace {
// Every number and text a window reads of a row, in both units.
void expectSameRow(const OrderBookItem& remade, const OrderBookItem& made, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(remade.isInstanceOf(OrderBookFuturesItem::classId), made.isInstanceOf(OrderBookFuturesItem::classId));
    EXPECT_EQ(remade.getPrice(), made.getPrice());
    EXPECT_EQ(remade.getAmount(), made.getAmount());
    EXPECT_EQ(remade.getCumulativeAmount(), made.getCumulativeAmount());
    EXPECT_EQ(remade.getCoinAmount(), made.getCoinAmount());
    EXPECT_EQ(remade.getCumulativeCoinAmount(), made.getCumulativeCoinAmount());
    EXPECT_EQ(remade.getPriceIntegerText(), made.getPriceIntegerText());
    EXPECT_EQ(remade.getPriceFractionText(), made.getPriceFractionText());
    for (int unit = 0; unit < 2; ++unit) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(remade.getAmountIntegerText(unit), made.getAmountIntegerText(unit));
        EXPECT_EQ(remade.getAmountFractionText(unit), made.getAmountFractionText(unit));
        EXPECT_EQ(remade.getAmountPaddingText(unit), made.getAmountPaddingText(unit));
        EXPECT_EQ(remade.getCumulativeIntegerText(unit), made.getCumulativeIntegerText(unit));
        EXPECT_EQ(remade.getCumulativeFractionText(unit), made.getCumulativeFractionText(unit));
        EXPECT_EQ(remade.getCumulativePaddingText(unit), made.getCumulativePaddingText(unit));
    }
}

std::shared_ptr<OrderBookItemList> parsed(bool futures, const char* text, int decimals) {
    const auto doc = ModelTest::json(text);
    return futures ? OrderBookItemList::parseFutures(doc, decimals) : OrderBookItemList::parseSpot(doc, decimals);
}

// What a book window does with a snapshot: sums for the first n levels a side, every row read.
void readRows(OrderBookItemList& list, int accumulated) {
    list.accumulateBids(accumulated);
    list.accumulateAsks(accumulated);
    list.bids.rows();
    list.asks.rows();
}
}  // namespace

// A snapshot handed out again (forgotten rows, new levels, as the snapshot pool does) remakes
// its rows in place: each must read exactly as a row made new of the same level, whatever
// the row showed before (longer or shorter texts, sums or none, coin amounts or none).
TEST(OrderBookRows, ARowRemadeInPlaceReadsExactlyAsANewOne) {
    struct Case {
        const char* name;
        bool futuresBefore, futuresAfter;
        const char *before, *after;
        int accumulatedBefore, accumulatedAfter;
        int decimals;
    } cases[] = {
        {"long texts, then short ones", false, false,
         R"({"buyDepthList":[[123456789.98765,98765432.12345],[99999.99999,1.99996],[7,0.1234]],
             "sellDepthList":[[1e15,123456789012.5],[1e14,0.00005]]})",
         R"({"buyDepthList":[[0.5,0.00001],[0.25,1],[0,3]],"sellDepthList":[[2,0.5],[1,4]]})", 3, 1, 2},
        {"short texts, then long ones and more levels", false, false,
         R"({"buyDepthList":[[1,1]],"sellDepthList":[[2,2]]})",
         R"({"buyDepthList":[[1000000000.25,123456.5],[999999999.75,0.12345],[5,3]],
             "sellDepthList":[[9.2e18,1e19],[3000000000.999,99999.99995],[2000000000.001,7]]})", 0, 3, 4},
        {"futures: coin amounts, then a level without contracts", true, true,
         R"({"buyDepthList":[[400.25,10,2.5],[399,123456,98765.4321]],"sellDepthList":[[401,3,0.75]]})",
         R"({"buyDepthList":[[401,0,0],[400,7,1.75]],"sellDepthList":[[402.5,99999999,12345678.9]]})", 2, 1, 2},
        {"spot rows, then futures ones", false, true,
         R"({"buyDepthList":[[100.5,2],[100,1]]})",
         R"({"buyDepthList":[[401,5,1.25],[400,7,1.75]]})", 2, 2, 2},
        {"futures rows, then spot ones", true, false,
         R"({"buyDepthList":[[401,5,1.25],[400,7,1.75]]})",
         R"({"buyDepthList":[[100.5,2],[100,1]]})", 2, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = parsed(c.futuresAfter, c.after, c.decimals);
        auto reused = parsed(c.futuresBefore, c.before, c.decimals);
        readRows(*reused, c.accumulatedBefore);
        std::vector<const OrderBookItem*> before;
        for (const auto& r : reused->bids.rows()) before.push_back(r.get());

        reused->dropRows();
        reused->assignSnapshotOf(*source);
        readRows(*reused, c.accumulatedAfter);
        OrderBookItemList fresh(*source);
        readRows(fresh, c.accumulatedAfter);

        for (const OrderBookSide* side : {&reused->bids, &reused->asks}) {
            const OrderBookSide& made = side == &reused->bids ? fresh.bids : fresh.asks;
            ASSERT_EQ(side->size(), made.size());
            for (int i = 0; i < side->size(); ++i)
                expectSameRow(*side->get(i), *made.get(i), (side == &reused->bids ? "bid " : "ask ") + std::to_string(i));
        }
        // Rows of the same kind that nobody held are the same objects, remade.
        const bool sameKind = c.futuresBefore == c.futuresAfter;
        for (size_t i = 0; i < before.size() && i < static_cast<size_t>(reused->bids.size()); ++i)
            EXPECT_EQ(reused->bids.get(static_cast<int>(i)).get() == before[i], sameKind) << i;
    }
}

// Remaking a row writes its texts into the strings it has: no new buffer for a text that fits.
TEST(OrderBookRows, RemadeTextsKeepTheirBuffers) {
    const auto source = parsed(false, R"({"buyDepthList":[[1000.25,1234567.5]]})", 2);
    auto reused = parsed(false, R"({"buyDepthList":[[123456.75,7654321.25]]})", 2);
    readRows(*reused, 1);
    const OrderBookItem* row = reused->bids.get(0).get();  // not held: the snapshot's alone
    const wchar_t* price = row->getPriceIntegerText().data();
    const wchar_t* amount = row->getAmountIntegerText().data();
    const wchar_t* cumulative = row->getCumulativeIntegerText().data();
    reused->dropRows();
    reused->assignSnapshotOf(*source);
    readRows(*reused, 1);
    ASSERT_EQ(reused->bids.get(0).get(), row);
    EXPECT_EQ(row->getPriceIntegerText(), L"1000");
    EXPECT_EQ(row->getAmountIntegerText(), L"1234567");
    EXPECT_EQ(row->getCumulativeFractionText(), L".5");
    EXPECT_EQ(row->getPriceIntegerText().data(), price);
    EXPECT_EQ(row->getAmountIntegerText().data(), amount);
    EXPECT_EQ(row->getCumulativeIntegerText().data(), cumulative);
}

// A row remade for the same number keeps the texts it has, but only in the same form: the
// price of a futures level remade after the currency changed shows the other decimals, and a
// text read before the remake that the new level does not format reads as zero again.
TEST(OrderBookRows, TextsKeptForTheSameNumberOnlyInTheSameForm) {
    ModelTest::Settings settings;
    const auto source = parsed(true, R"({"buyDepthList":[[400.26,0,0]]})", 2);
    auto reused = parsed(true, R"({"buyDepthList":[[400.26,7,1.75]]})", 2);
    readRows(*reused, 1);
    const OrderBookItem* row = reused->bids.get(0).get();
    EXPECT_EQ(row->getPriceFractionText(), L".26");
    EXPECT_EQ(row->getAmountIntegerText(1) + row->getAmountFractionText(1), L"1.75");
    settings.currency(1);  // prices in CNY: one decimal less
    reused->dropRows();
    reused->assignSnapshotOf(*source);
    readRows(*reused, 1);
    ASSERT_EQ(reused->bids.get(0).get(), row);
    EXPECT_EQ(row->getPriceIntegerText() + row->getPriceFractionText(), L"400.3");
    EXPECT_EQ(row->getAmountIntegerText(1) + row->getAmountFractionText(1) + row->getAmountPaddingText(1), L"0.0000");
    EXPECT_EQ(row->getAmountIntegerText(0), L"0");
}

// A row a window still holds is never written: the level gets a new row, the window's keeps
// what it showed.
TEST(OrderBookRows, ARowAWindowHoldsIsNeverRemade) {
    const auto source = parsed(false, R"({"buyDepthList":[[5,1],[4,2]]})", 2);
    auto reused = parsed(false, R"({"buyDepthList":[[100.5,2.5],[100,1]]})", 2);
    readRows(*reused, 2);
    const std::shared_ptr<OrderBookItem> held = reused->bids.get(0);  // as a clicked row is kept
    const OrderBookItem* unheld = reused->bids.get(1).get();
    reused->dropRows();
    reused->assignSnapshotOf(*source);
    readRows(*reused, 2);
    EXPECT_NE(reused->bids.get(0), held);
    EXPECT_EQ(reused->bids.get(0)->getPriceIntegerText(), L"5");
    EXPECT_EQ(reused->bids.get(1).get(), unheld);
    EXPECT_EQ(held->getPrice(), 100.5);
    EXPECT_EQ(held->getPriceIntegerText() + held->getPriceFractionText(), L"100.50");
    EXPECT_EQ(held->getAmountIntegerText() + held->getAmountFractionText(), L"2.5");
    EXPECT_EQ(held->getCumulativeIntegerText() + held->getCumulativeFractionText(), L"2.5");
}

TEST(OrderBookParse, SpotAndFuturesRows) {
    auto doc = ModelTest::json(R"({"buyDepthList":[[2500.5,1.25],[2500,3]],"sellDepthList":[[2502,0.1234]]})");
    auto list = OrderBookItemList::parseSpot(doc, 2);
    ASSERT_EQ(list->bids.size(), 2);
    auto r = list->bids.get(0);
    EXPECT_EQ(r->getPriceIntegerText(), L"2500");
    EXPECT_EQ(r->getPriceFractionText(), L".50");
    EXPECT_EQ(r->getAmountIntegerText(), L"1");
    EXPECT_EQ(r->getAmountFractionText(), L".25");
    EXPECT_EQ(r->getAmountPaddingText(), L"00");
    EXPECT_EQ(list->asks.get(0)->getAmountPaddingText(), L"");

    auto strings = OrderBookItemList::parseSpotStrings(
        ModelTest::json(R"({"buyDepthList":[["2500.5","1.25"]]})"), 2);
    EXPECT_EQ(strings->bids.get(0)->getPrice(), 2500.5);
    EXPECT_TRUE(strings->asks.isEmpty());  // missing side: empty

    ModelTest::Settings settings;
    auto fut = OrderBookItemList::parseFutures(
        ModelTest::json(R"({"buyDepthList":[[400.25,10,2.5],[399,0,0]]})"), 2);
    auto f = fut->bids.get(0);
    EXPECT_EQ(f->getAmountIntegerText(0), L"10");
    EXPECT_EQ(f->getAmountFractionText(0), L".");
    EXPECT_EQ(f->getAmountIntegerText(1), L"2");
    EXPECT_EQ(f->getAmountFractionText(1), L".5");
    EXPECT_EQ(f->getPriceFractionText(), L".25");
    auto zero = fut->bids.get(1);  // no contracts: no coin amount, unit-1 texts untouched
    EXPECT_EQ(zero->getCoinAmount(), 0);
    EXPECT_EQ(zero->getAmountIntegerText(1), L"0");
    EXPECT_EQ(zero->getAmountPaddingText(1), L"0000");

    settings.currency(1);  // prices in CNY: one decimal less
    auto cny = OrderBookItemList::parseFutures(ModelTest::json(R"({"buyDepthList":[[400.26,1,1]]})"), 2);
    EXPECT_EQ(cny->bids.get(0)->getPriceFractionText(), L".3");
}

TEST(OrderBookParse, BadPayloadsThrowInsteadOfGuessing) {
    const char* bad[] = {
        R"({"buyDepthList":[["1","2"]]})",     // strings where numbers are expected
        R"({"buyDepthList":[[1]]})",           // short row
        R"({"buyDepthList":[1,2]})",           // rows that are not arrays
        R"({"buyDepthList":{"a":1}})",         // a side that is not an array
        R"([1,2])",                            // not an object
    };
    for (const char* text : bad) {
        auto doc = ModelTest::json(text);
        EXPECT_THROW(OrderBookItemList::parseSpot(doc, 2), Exception) << text;
    }
    EXPECT_THROW(OrderBookItemList::parseSpotStrings(ModelTest::json(R"({"sellDepthList":[[1,2]]})"), 2),
                 Exception);
    EXPECT_THROW(OrderBookItemList::parseFutures(ModelTest::json(R"({"sellDepthList":[[1,2]]})"), 2),
                 Exception);
}

// The merged-depth channels: a whole depth parsed with the book's decimals and published.
TEST(OrderBook, MergedDepthIsPublishedWithTheBooksDecimals) {
    ModelTest::Settings settings;
    OrderBook ltc("com.LTC.orderBook_Dot001");
    ASSERT_TRUE(ltc.publishSpotDepth(
        ModelTest::json(R"({"buyDepthList":[["4.1236","2"]],"sellDepthList":[["4.2","1.5"]]})")));
    EXPECT_EQ(ltc.getLevel(1)->getPriceFractionText(), L".124");
    EXPECT_EQ(ltc.getLevel(-1)->getAmountFractionText(), L".5");

    settings.currency(1);  // contracts shown in CNY: one decimal less
    OrderBook contract("com.BTCQuarter.orderBook_1cny");
    ASSERT_TRUE(contract.publishFuturesDepth(ModelTest::json(R"({"sellDepthList":[[2600.26,4,1.5]]})")));
    EXPECT_EQ(contract.getLevel(-1)->getPriceFractionText(), L".3");
    EXPECT_EQ(contract.getLevel(-1)->getAmountFractionText(1), L".5");

    // A payload that does not decode publishes nothing: readers keep the last depth.
    EXPECT_THROW(ltc.publishSpotDepth(ModelTest::json(R"({"buyDepthList":[[4.1,2]]})")), Exception);
    EXPECT_EQ(ltc.getRing().getWriteCount(), 1);
    EXPECT_EQ(ltc.getLevel(1)->getPrice(), 4.1236);
}

// The incremental channels merge into the depth they keep; a failed merge publishes nothing
// and the next update goes through.
TEST(OrderBook, IncrementalDepthAfterAFailedMerge) {
    OrderBook book("cn.BTC.orderBook_Dot01");
    OrderBookItemList depth;
    OrderBookItemList first;
    fill(first.bids, {{100, 1}, {99, 1}});
    OrderBookItemList::mergeUpdate(depth, first, true);
    ASSERT_TRUE(book.publish(depth));
    OrderBookItemList bad;
    fill(bad.bids, {{98, 0}});  // a deletion below the last level
    EXPECT_THROW(book.mergeAndPublish(depth, bad, false), Exception);
    EXPECT_EQ(book.getRing().getWriteCount(), 1);
    OrderBookItemList good;
    fill(good.bids, {{99, 0}, {97, 2}});
    ASSERT_TRUE(book.mergeAndPublish(depth, good, false));
    EXPECT_EQ(book.getLevel(2)->getPrice(), 97);
}

TEST(OrderBook, LevelsAndDecimals) {
    OrderBook book("cn.BTC.orderBook_Dot01");
    EXPECT_EQ(book.getLevel(1), nullptr);  // nothing published yet
    OrderBookItemList depth;
    fill(depth.bids, {{100, 1}, {99, 2}});
    fill(depth.asks, {{103, 1}, {102, 2}, {101, 3}});
    ASSERT_TRUE(book.publish(depth));
    EXPECT_EQ(book.getLevel(1)->getPrice(), 100);
    EXPECT_EQ(book.getLevel(2)->getPrice(), 99);
    EXPECT_EQ(book.getLevel(-1)->getPrice(), 101);
    EXPECT_EQ(book.getLevel(-3)->getPrice(), 103);
    EXPECT_EQ(book.getLevel(0), nullptr);
    EXPECT_EQ(book.getLevel(3), nullptr);
    EXPECT_EQ(book.getLevel(-4), nullptr);

    CoinList coins;
    FuturesCoinSymbol q;
    FuturesCoinSymbolItem item;
    item.assign("2014122603403", "quarter");
    q.add(item);
    coins.updateBtcFuturesContracts(q);

    EXPECT_EQ(OrderBook("com.LTC.orderBook_Dot001", &coins).getPriceDecimals(false), 3);
    EXPECT_EQ(OrderBook("com.LTCThisWeek.orderBook_0usd", &coins).getPriceDecimals(false), 3);
    EXPECT_EQ(OrderBook("cn.LTC.orderBook_Dot01", &coins).getPriceDecimals(false), 2);
    OrderBook contract("com.BTCQuarter.orderBook_1cny", &coins);
    ModelTest::Settings settings;
    EXPECT_EQ(contract.getPriceDecimals(true), 2);
    settings.currency(1);
    EXPECT_EQ(contract.getPriceDecimals(true), 1);
    EXPECT_EQ(OrderBook("cn.BTC.orderBook_1", &coins).getPriceDecimals(true), 2);
    // A contract that left the list keeps its plain decimals.
    coins.updateBtcFuturesContracts(FuturesCoinSymbol());
    EXPECT_EQ(contract.getPriceDecimals(true), 2);
}
