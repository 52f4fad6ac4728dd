// The market and account channel tables as registered, and the handler each row makes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/NamePath.h"
#include "push/AccountSioClientMap.h"
#include "push/AccountChannelKinds.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushTargets.h"
#include "push/MarketChannelKinds.h"

using namespace Velmor::SIO;

// Checks the market and account channel tables against fixed counts and row numbers, then makes
// handlers from rows and looks at their class, key, channel and flags. No payload is fed here;
// handlers get empty PushTargets because only their construction matters. Several expectations
// name market rows by their 1-based position, so inserting, removing or moving a row means
// updating them. The closing tests cover the kinds behind the handlers and the lookup that tells
// table channels from other names.
TEST(ChannelTablesTest, MarketTableHasItsRowsPerSiteAndItsStartingSubscriptions) {
    int cn = 0, com = 0;
    std::set<std::string> subscribed;
    std::set<std::string> channels[2];
    for (size_t i = 0; i < kMarketChannelCount; ++i) {
        const MarketChannelRow& row = kMarketChannelTable[i];
        const bool isCn = std::string(row.site) == "cn";
        (isCn ? cn : com)++;
        // The insert fails when the name is already in that site's set. The same channel may stand
        // once under each site, which is why there are two sets.
        EXPECT_TRUE(channels[isCn ? 0 : 1].insert(row.channel).second) << "channel twice on a site: " << row.channel;
        Velmor::NData::NamePath key(row.key);
        // A key needs at least three dotted parts, and the first must repeat the row's site.
        EXPECT_GE(key.size(), 3) << row.key;
        EXPECT_EQ(key.getPart(0), row.site) << row.key;
        if (row.subscribed) subscribed.insert(std::to_string(i + 1));
    }
    EXPECT_EQ(cn, 9);
    EXPECT_EQ(com, 50);
    // The rows subscribed from the start are 1, 2 and 10 to 23, sixteen in all. They are held as
    // text in a set, so the order of insertion does not matter.
    std::set<std::string> expected = {"1", "2"};
    for (int r = 10; r <= 23; ++r) expected.insert(std::to_string(r));
    EXPECT_EQ(subscribed, expected);
}

TEST(ChannelTablesTest, RowsMakeTheirHandlersWithTheirFlags) {
    struct Case {
        size_t row;  // 1-based, as in the table
        int classId;
        bool spotOrFuturesFlag;  // isSpot / isFutures / isBtc as the class has it
    };
    // Trades, order books and merged depth each appear with the flag both ways, so a handler with
    // a fixed flag would fail one of its rows. The ticker has no such flag, and its false is not
    // looked at.
    const Case cases[] = {
        {1, SpotTickerHandler::classId, false},
        {3, TradeHistoryHandler::classId, true},           // cn.BTC trades: spot
        {5, OrderBookHandler::classId, true},              // cn.BTC depth: spot
        {6, OrderBookDepthMergeHandler::classId, false},   // vq_btc_depth_merge_01: not futures
        {21, FuturesIndicesHandler::classId, false},       // com.LTC index: not BTC
        {26, TradeHistoryHandler::classId, false},         // BTC this-week trades: futures
        {36, OrderBookHandler::classId, false},            // contract depth: futures
        {39, OrderBookDepthMergeHandler::classId, true},   // contract merged depth: futures
    };
    for (const Case& c : cases) {
        const MarketChannelRow& row = kMarketChannelTable[c.row - 1];
        auto h = ExchangeSioClientMap::makeHandler(row, std::make_shared<PushTargets>());
        // Stops the test here on a wrong class, since the casts below would all give null and the
        // flag would go unchecked.
        ASSERT_TRUE(h->isInstanceOf(c.classId)) << row.channel;
        EXPECT_TRUE(h->isInstanceOf(SioEventHandler::classId));
        EXPECT_EQ(h->getFullKey(), row.key);
        EXPECT_EQ(h->getChannel(), row.channel);
        EXPECT_EQ(h->isSubscribed(), row.subscribed);
        // Each cast gives null for handlers of another class, so only the block matching the row's
        // class compares the flag.
        if (auto* t = dynamic_cast<TradeHistoryHandler*>(h.get())) {
            EXPECT_EQ(t->state().isSpot, c.spotOrFuturesFlag);
        }
        if (auto* b = dynamic_cast<OrderBookHandler*>(h.get())) {
            EXPECT_EQ(b->state().isSpot, c.spotOrFuturesFlag);
        }
        if (auto* m = dynamic_cast<OrderBookDepthMergeHandler*>(h.get())) {
            EXPECT_EQ(m->state().isFutures, c.spotOrFuturesFlag);
        }
        if (auto* x = dynamic_cast<FuturesIndicesHandler*>(h.get())) {
            EXPECT_EQ(x->state().isBtc, c.spotOrFuturesFlag);
        }
    }
}

TEST(ChannelTablesTest, AccountTableMakesEighteenSubscribedHandlersUnderTheAccountKey) {
    const std::string account = "cn.0123456789abcdef0123456789abcdef";
    std::set<std::string> keys;
    for (const AccountChannelRow& row : kAccountChannelTable) {
        auto h = AccountSioClientMap::makeHandler(row, account, std::make_shared<PushTargets>());
        EXPECT_TRUE(h->isSubscribed()) << row.channel;
        EXPECT_EQ(h->getFullKey(), account + row.keySuffix);
        // The account key itself has two parts, the site and the hex string. The argument is the
        // index of the last part kept, so 1 returns both.
        EXPECT_EQ(h->getKey().getPrefix(1), account);
        keys.insert(h->getFullKey());
    }
    // A set drops duplicates, so equal sizes mean that no two rows share a key suffix.
    EXPECT_EQ(keys.size(), kAccountChannelCount);
    EXPECT_EQ(kAccountChannelCount, 18u);

    // Position channels take coin and margin mode from the channel name.
    struct Flags {
        const char* channel;
        bool isBtc;
        int bondType;
    };
    // With "_4fix" the margin mode is 2, without it 1. The last row shows what an unknown channel
    // name falls back to: BTC and mode 2.
    for (const Flags& f : {Flags{"vq_info_future_btc_position", true, 1}, Flags{"vq_info_future_btc_position_4fix", true, 2},
                           Flags{"vq_info_future_ltc_position", false, 1}, Flags{"vq_info_future_ltc_position_4fix", false, 2},
                           Flags{"vq_something_else", true, 2}}) {
        // The key says BTC in all five cases, so the two LTC results can only come from the
        // channel name.
        FuturesPositionHandler h(account + ".BTC.futuresPosition", f.channel, true, std::make_shared<PushTargets>());
        EXPECT_EQ(h.state().isBtc, f.isBtc) << f.channel;
        EXPECT_EQ(h.state().bondType, f.bondType) << f.channel;
    }
    EXPECT_TRUE(FuturesOrderHandler(account + ".BTC.futuresOrder", "vq_info_future_btc_order", true, std::make_shared<PushTargets>()).state().isBtc);
    EXPECT_FALSE(FuturesOrderHandler(account + ".LTC.futuresOrder", "vq_info_future_ltc_order", true, std::make_shared<PushTargets>()).state().isBtc);
}

TEST(ChannelTablesTest, EachKindIsAClassOfItsOwnUnderItsName) {
    // FuturesAccountHandler and FuturesTransferHandler decode alike, yet are told apart.
    std::set<int> ids;
    std::set<std::string> names;
    // The list is written by hand, so a new kind has to be added here to be checked for a class id
    // and name of its own.
    for (const ChannelKindInfo* k : {&kSpotTickerKind, &kFuturesTickerKind, &kTradeHistoryKind, &kOrderBookKind,
                                     &kOrderBookDepthMergeKind, &kFuturesContractKind, &kFuturesIndicesKind,
                                     &kFuturesEstimatedPriceKind, &kSpotOrderKind, &kSpotAccountKind, &kFuturesAccountKind,
                                     &kFuturesTransferKind, &kFuturesPositionKind, &kFuturesOrderKind, &kFuturesChangeBondKind,
                                     &kFuturesAutoMarginKind, &kFuturesBondModelKind, &kFuturesLeverRateKind}) {
        // Key and channel are made up: a kind builds its handler without looking either up in the
        // tables.
        auto h = k->make("com.0123.x", "vq_x", false, std::make_shared<PushTargets>());
        EXPECT_TRUE(ids.insert(h->getClassId()).second) << k->handlerClass;
        EXPECT_TRUE(names.insert(k->handlerClass).second) << k->handlerClass;
    }
    EXPECT_EQ(std::string(kFuturesTransferKind.handlerClass), "FuturesTransferHandler");
    EXPECT_TRUE(kFuturesTransferKind.make("com.0123.x", "vq_x", true, std::make_shared<PushTargets>())->isInstanceOf(FuturesTransferHandler::classId));
}

TEST(ChannelTablesTest, EveryTableChannelIsSendableAndNothingElse) {
    for (const MarketChannelRow& row : kMarketChannelTable) EXPECT_TRUE(isTableChannel(row.channel));
    for (const AccountChannelRow& row : kAccountChannelTable) EXPECT_TRUE(isTableChannel(row.channel));
    EXPECT_FALSE(isTableChannel("bench"));
    // The trailing space shows that the whole name must match, not just its beginning.
    EXPECT_FALSE(isTableChannel("vq_info_account "));
}
