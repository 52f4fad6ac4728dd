// Depth levels read straight from the pushed text come out as the parsed payload gives them:
// the same levels to the bit, the same refusals, for plain and odd payloads alike; and a
// text nested beyond the bound is refused without exhausting the stack.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "model/DepthLevelCapture.h"
#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "push/MarketChannelKinds.h"
#include "push/PushTargets.h"
#include "push/PushTextReader.h"
#include "push/SioClient.h"
#include "tests/support/LoopFixture.h"

using namespace Velmor;
using namespace Velmor::SIO;

namespace {

// What a depth payload decodes to: not JSON, refused, or the levels of both sides.
struct Outcome {
    bool json = false;
    bool refused = false;
    std::vector<NData::DepthLevel> bids, asks;
};

bool sameBits(const std::vector<NData::DepthLevel>& a, const std::vector<NData::DepthLevel>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i].price, &b[i].price, sizeof(double)) != 0 ||
            std::memcmp(&a[i].amount, &b[i].amount, sizeof(double)) != 0 ||
            std::memcmp(&a[i].coinAmount, &b[i].coinAmount, sizeof(double)) != 0)
            return false;
    return true;
}

class PushTextReaderTest : public LoopTest {
protected:
    const std::shared_ptr<const PushTargets> targets = std::make_shared<PushTargets>();
    // One channel of each depth form, and one without depth.
    const std::shared_ptr<SioEventHandler> spot =
        std::make_shared<OrderBookHandler>("cn.BTC.orderBook_Dot01", "vq_btc_depth_driven_200", true, targets);
    const std::shared_ptr<SioEventHandler> futures = std::make_shared<OrderBookHandler>(
        "com.BTCThisWeek.orderBook_0usd", "vq_btc_future_depth_this_week_driven_200", true, targets);
    const std::shared_ptr<SioEventHandler> texts =
        std::make_shared<OrderBookDepthMergeHandler>("cn.BTC.orderBook_1", "vq_btc_depth_merge", true, targets);
    const std::shared_ptr<SioEventHandler> ticker =
        std::make_shared<SpotTickerHandler>("cn.BTC.ticker", "vq_btc_ticker", true, targets);
    PushTextReader::Routes routes{{spot->getChannel(), spot},
                                  {futures->getChannel(), futures},
                                  {texts->getChannel(), texts},
                                  {ticker->getChannel(), ticker}};
    PushTextReader reader;  // reused across texts, as a connection reuses its own

    // The levels a handler's parser gives for a data value, with the sides read or not.
    static Outcome decode(const SioEventHandler& h, const rapidjson::Value& data, NData::DepthLevelCapture* sides) {
        Outcome o;
        o.json = true;
        try {
            NData::OrderBookItemList list;
            NData::OrderBookItemList::parseInto(data, 2, *h.depthForm(), list, sides);
            o.bids = list.bids.levels();
            o.asks = list.asks.levels();
        } catch (const OS::Exception&) {
            o.refused = true;
        }
        return o;
    }

    // Each routed depth element of text, decoded both ways: from the whole parsed text (as
    // the connection did before) and from the reader's document and sides.
    void expectSameBothWays(const std::string& text) {
        SCOPED_TRACE(text);
        std::string parsedCopy = text;
        rapidjson::Document whole;
        whole.ParseInsitu(&parsedCopy[0]);

        std::string readCopy = text;
        rapidjson::MemoryPoolAllocator<> pool;
        PushTextReader::Document doc(&pool);
        const bool read = reader.parse(&readCopy[0], doc, routes);
        ASSERT_EQ(read, !whole.HasParseError());
        if (!read || !whole.IsArray()) return;
        ASSERT_TRUE(doc.IsArray());
        ASSERT_EQ(doc.Size(), whole.Size());
        for (rapidjson::SizeType i = 0; i < whole.Size(); ++i) {
            const rapidjson::Value& before = whole[i];
            if (!before.IsObject()) continue;
            auto type = before.FindMember("type");
            auto data = before.FindMember("data");
            if (type == before.MemberEnd() || data == before.MemberEnd() || !type->value.IsString() ||
                data->value.IsNull())
                continue;
            auto route = routes.find(type->value.GetString());
            if (route == routes.end()) continue;
            NData::DepthLevelCapture* sides = reader.sidesOf(i);
            if (!route->second->depthForm()) {
                EXPECT_EQ(sides, nullptr);
                continue;
            }
            const Outcome expected = decode(*route->second, data->value, nullptr);
            const Outcome got = decode(*route->second, doc[i]["data"], sides);
            EXPECT_EQ(got.refused, expected.refused) << "element " << i;
            EXPECT_TRUE(sameBits(got.bids, expected.bids)) << "element " << i;
            EXPECT_TRUE(sameBits(got.asks, expected.asks)) << "element " << i;
        }
    }

    std::string element(const std::string& channel, const std::string& data) {
        return R"({"type":")" + channel + R"(","data":)" + data + "}";
    }
};

TEST_F(PushTextReaderTest, EveryPayloadReadsAsTheParsedPayloadDoes) {
    const char* payloads[] = {
        // Plain depth, numbers at the edges of the quick reader and beyond it.
        R"({"unity":true,"buyDepthList":[[2000.5,1],[2000.4,2]],"sellDepthList":[[2001,3],[2000.6,4]]})",
        R"({"buyDepthList":[[1e-7,-0],[1E+2,123456789.123456789]],"sellDepthList":[[-0.0,0.1e-5,-0e3]]})",
        R"({"buyDepthList":[[1e308,1e-308],[1e-400,5e-324],[2.2250738585072014e-308,9e308]]})",
        R"({"buyDepthList":[[12345678901234567890,18446744073709551616],[-9223372036854775808,-9223372036854775809]]})",
        R"({"buyDepthList":[[0.30000000000000004441,100000000000000000000000.5],[4294967296,-2147483649]]})",
        R"({"buyDepthList":[[1e309,1]]})",
        R"({"buyDepthList":[[1,2,3],[4,5,6,7]]})",
        // Rows that are not rows of numbers; cells past those read; sides that are not arrays.
        R"({"buyDepthList":[[1,2],[5,6,{"x":[7]}],[8,9,[10]]],"sellDepthList":[[1,2]]})",
        R"({"buyDepthList":[[1]]})", R"({"buyDepthList":[[]]})", R"({"buyDepthList":[1,2]})",
        R"({"buyDepthList":[{"p":1}]})", R"({"buyDepthList":[[[1],2]]})", R"({"buyDepthList":[[1,[2]]]})",
        R"({"buyDepthList":5})", R"({"buyDepthList":{"a":[1,2]}})", R"({"buyDepthList":null,"sellDepthList":[]})",
        R"({"buyDepthList":[[true,null]]})", R"({"sellDepthList":[[1,2],[3,"4"],[5,6]]})",
        // Texts in the cells: read where the channel sends texts, refused where numbers.
        R"({"sellDepthList":[["1.5","2"],["3","x"],[" 4e2 ","-0"],["",""]]})",
        R"({"sellDepthList":[["\u0031.5","2"],["1\"","2"],["1\\","2"]]})",
        R"({"buyDepthList":[["1",2]],"sellDepthList":[[1,"2"]]})",
        // Texts that are not JSON: nothing may come of them.
        R"({"buyDepthList":[[1,2],],"sellDepthList":[]})", R"({"buyDepthList":[,[1,2]]})",
        R"({"buyDepthList":[[1,2] [3,4]]})", R"({"buyDepthList":[[01,2]]})", R"({"buyDepthList":[[1.,2]]})",
        R"({"buyDepthList":[[.5,1]]})", R"({"buyDepthList":[[-,1]]})", R"({"buyDepthList":[[1e,1]]})",
        R"({"buyDepthList":[[+1,2]]})", R"({"buyDepthList":[[NaN,1]]})", R"({"buyDepthList":[[1.5x,1]]})",
        R"({"buyDepthList":[[1,2]})", R"({"buyDepthList":[[1,2)",
        // Blanks everywhere, first members of a name, the same names elsewhere.
        "{ \"buyDepthList\" : [ [ 1 , 2 ] , [3,4]  ,[5 ,6,7] ,\n[\t8\r,9 ] ],\"sellDepthList\":[\t[1,\t2]\t] }",
        R"({"buyDepthList":[[1,2]],"buyDepthList":[[3,4]],"sellDepthList":[],"sellDepthList":[[5,6]]})",
        R"({"buyDepthList":7,"buyDepthList":[[3,4]]})",
        R"({"unity":1,"x":{"buyDepthList":[[9,9]]},"buyDepthList":[[1,2]],"y":[{"sellDepthList":5}]})",
        R"({"buy\u0044epthList":[[1,2]],"sellDepthList":[[3,4]]})",
        R"({})", R"([[1,2]])", R"("buyDepthList")", R"(12)",
    };
    for (const char* payload : payloads)
        for (const char* channel : {"vq_btc_depth_driven_200", "vq_btc_future_depth_this_week_driven_200", "vq_btc_depth_merge"})
            expectSameBothWays("[" + element(channel, payload) + "]");
}

TEST_F(PushTextReaderTest, OnlyTheSidesALookupWouldFindAreRead) {
    const std::string depth = R"({"buyDepthList":[[1,2]],"sellDepthList":[[3,4]]})";
    const char* spotChannel = "vq_btc_depth_driven_200";
    const std::string texts[] = {
        // "type" after "data": the sides stay in the document and read from there.
        R"([{"data":)" + depth + R"(,"type":"vq_btc_depth_driven_200"}])",
        // The first "type" is not a text: no route, whatever a later one says.
        R"([{"type":1,"type":"vq_btc_depth_driven_200","data":)" + depth + "}]",
        // A later "data" is not what the lookup finds.
        R"([{"type":"vq_btc_depth_driven_200","data":null,"data":)" + depth + "}]",
        R"([{"type":"vq_btc_depth_driven_200","data":5,"data":)" + depth + "}]",
        // Several elements, of depth and not, of channels nobody routes, and not objects.
        "[" + element(spotChannel, depth) + "," + element("vq_btc_ticker", R"({"buy":1,"buyDepthList":[[1,2]]})") + "," +
            element("vq_unknown", depth) + ",7,[" + depth + "]," + element("vq_btc_depth_merge", R"({"buyDepthList":[["5","6"]]})") +
            "," + element(spotChannel, R"({"buyDepthList":[[7,8],["x",1]]})") + "]",
        // A root that is not an array.
        R"({"type":"vq_btc_depth_driven_200","data":)" + depth + "}",
    };
    for (const std::string& text : texts) expectSameBothWays(text);

    // The plain sides of a routed depth element are read straight from the text.
    std::string text = "[" + element(spotChannel, depth) + "]";
    rapidjson::MemoryPoolAllocator<> pool;
    PushTextReader::Document doc(&pool);
    ASSERT_TRUE(reader.parse(&text[0], doc, routes));
    NData::DepthLevelCapture* sides = reader.sidesOf(0);
    ASSERT_NE(sides, nullptr);
    EXPECT_EQ(sides->bids.state, NData::DepthLevelCapture::SideState::Levels);
    EXPECT_EQ(sides->bids.levels.size(), 1u);
    EXPECT_TRUE(doc[0]["data"]["buyDepthList"].IsArray());
    EXPECT_TRUE(doc[0]["data"]["buyDepthList"].Empty());
}

// Nesting: as deep as the reply parser allows is read, one level more is refused like a text
// that is not JSON, and a hostile depth does not exhaust the network thread's stack.
TEST_F(PushTextReaderTest, NestingIsBounded) {
    auto nested = [](int levels) {
        // The root array, the element and its data object are three levels.
        return "[" + std::string(R"({"type":"vq_btc_ticker","data":{"x":)") + std::string(static_cast<size_t>(levels - 3), '[') +
               std::string(static_cast<size_t>(levels - 3), ']') + "}}]";
    };
    std::string deepest = nested(kMaxPushDepth);
    std::string tooDeep = nested(kMaxPushDepth + 1);
    rapidjson::MemoryPoolAllocator<> pool;
    PushTextReader::Document doc(&pool);
    EXPECT_TRUE(reader.parse(&deepest[0], doc, routes));
    EXPECT_FALSE(reader.parse(&tooDeep[0], doc, routes));

    // Through a connection: nothing routed, nothing crashed, and it reads the next text.
    auto client = std::make_shared<SioClient>("cn", "");
    auto* manager = NData::OrderBookManager::getInstance();
    auto book = manager->acquire("cn.BTC", "1");
    auto merged =
        std::make_shared<OrderBookDepthMergeHandler>("cn.BTC.orderBook_1", "vq_btc_depth_merge", true, targets);
    client->addHandler(merged);
    const std::string open(1000000, '['), close(1000000, ']');
    client->onMessage(R"([{"type":"vq_btc_depth_merge","data":{"buyDepthList":[["9","9"]],"x":)" + open + close + "}}]");
    client->onMessage("[" + element("vq_btc_depth_merge", R"({"buyDepthList":[["5","6"]]})") + "]");
    Platform::TestLoop::runUntilIdle();
    ASSERT_TRUE(book->getLevel(1));
    EXPECT_EQ(book->getLevel(1)->getPrice(), 5);
    EXPECT_EQ(client->getEventCount(), 2u);
    manager->release("cn.BTC", "1");
}

// The connection hands the levels it read to the channels: a merged depth, and an incremental
// book whose snapshot and update both come as text, reusing what it read before.
TEST_F(PushTextReaderTest, RoutedTextsReachTheBooks) {
    auto* manager = NData::OrderBookManager::getInstance();
    auto merged = manager->acquire("cn.BTC", "1");
    auto incremental = manager->acquire("cn.BTC", "Dot01");
    auto client = std::make_shared<SioClient>("cn", "");
    client->addHandler(
        std::make_shared<OrderBookDepthMergeHandler>("cn.BTC.orderBook_1", "vq_btc_depth_merge", true, targets));
    auto book = std::make_shared<OrderBookHandler>("cn.BTC.orderBook_Dot01", "vq_btc_depth_driven_200", true, targets);
    client->addHandler(book);
    book->onChannelSubscribed();

    client->onMessage("[" + element("vq_btc_depth_merge", R"({"buyDepthList":[["2000","1.5"],["1999","2"]],"sellDepthList":[["2002","1"]]})") +
                      "," + element("vq_btc_depth_driven_200",
                                    R"({"unity":true,"buyDepthList":[[2000.5,1],[2000.4,2]],"sellDepthList":[[2001,3]]})") +
                      "]");
    Platform::TestLoop::runUntilIdle();
    ASSERT_TRUE(merged->getLevel(1) && merged->getLevel(-1));
    EXPECT_EQ(merged->getLevel(1)->getAmount(), 1.5);
    EXPECT_EQ(merged->getLevel(-1)->getPrice(), 2002);
    ASSERT_TRUE(incremental->getLevel(2));
    EXPECT_EQ(incremental->getLevel(2)->getPrice(), 2000.4);

    for (int i = 0; i < 3; ++i) {
        // Removes the best bid and adds one; a row the scan leaves to the parser in between.
        client->onMessage("[" + element("vq_btc_depth_driven_200",
                                        R"({"buyDepthList":[[2000.5,0],[2000.45,)" + std::to_string(5 + i) +
                                            R"(],[2000.4,2,"extra"]],"sellDepthList":[[2001,3]]})") +
                          "]");
        Platform::TestLoop::runUntilIdle();
        ASSERT_TRUE(incremental->getLevel(1));
        EXPECT_EQ(incremental->getLevel(1)->getPrice(), 2000.45);
        EXPECT_EQ(incremental->getLevel(1)->getAmount(), 5 + i);
        EXPECT_FALSE(incremental->getLevel(3));
    }
    // A refused side drops the update, as before.
    const int dropped = book->getDroppedCount();
    client->onMessage("[" + element("vq_btc_depth_driven_200", R"({"buyDepthList":[[1,"2"]]})") + "]");
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(book->getDroppedCount(), dropped + 1);
    EXPECT_EQ(incremental->getLevel(1)->getPrice(), 2000.45);
    manager->release("cn.BTC", "1");
    manager->release("cn.BTC", "Dot01");
}

}  // namespace
