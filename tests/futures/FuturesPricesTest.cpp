// Index and estimated delivery prices: one entry per coin following the coin list, pushed
// values on the right contracts, display texts, and pushes for contracts not listed.
#include <gtest/gtest.h>

#include "futures/FuturesEstimatedPriceList.h"
#include "futures/FuturesIndicesList.h"
#include "tests/futures/FuturesTestSupport.h"

using namespace FuturesTest;

namespace {

// The key must have an entry, because the result of get is dereferenced at once. Tests that are
// not sure of an entry check contains first.
double indexOf(const std::string& key) { return FuturesIndicesList::getInstance()->get(key)->value; }
std::wstring indexText(const std::string& key) { return FuturesIndicesList::getInstance()->get(key)->text; }
double estimateOf(const std::string& key) { return FuturesEstimatedPriceList::getInstance()->get(key)->value; }

}  // namespace

TEST(FuturesPrices, EntriesFollowTheCoinList) {
    listContracts();
    FuturesIndicesList& indices = *FuturesIndicesList::getInstance();
    // Equal sizes rule out entries for coins no longer listed, which the key checks below would
    // not notice.
    EXPECT_EQ(indices.size(), CoinList::getInstance()->size());
    for (const char* key : {"cn.BTC", "cn.LTC", "com.BTC", "com.LTC", "com.BTC0926", "com.LTC1226"})
        EXPECT_TRUE(indices.contains(key)) << key;
    EXPECT_EQ(FuturesEstimatedPriceList::getInstance()->size(), CoinList::getInstance()->size());
    // A new contract gets an entry at 0 with "0.00"; a delivered one loses it.
    CoinList::getInstance()->updateLtcFuturesContracts(
        contractList({{kLtcWeek, "this_week"}, {"2014100312402", "next_week"}, {kLtcQuarter, "quarter"}}));
    // The id 2014100312402 gives com.LTC1003: the four characters after the year are 1003. An
    // ASSERT is needed, since the text lookup below dereferences the entry.
    ASSERT_TRUE(FuturesIndicesList::getInstance()->contains("com.LTC1003"));
    EXPECT_EQ(indexText("com.LTC1003"), L"0.00");
    EXPECT_TRUE(FuturesEstimatedPriceList::getInstance()->contains("com.LTC1003"));
    // The usual LTC list has no 1003 contract, so listing it again counts as its delivery. It also
    // puts the shared coin list back for the tests that follow.
    listContracts();
    EXPECT_FALSE(FuturesIndicesList::getInstance()->contains("com.LTC1003"));
    EXPECT_FALSE(FuturesEstimatedPriceList::getInstance()->contains("com.LTC1003"));
}

TEST(FuturesPrices, AnIndexGoesToEveryContractOfItsCurrency) {
    listContracts();
    FuturesIndicesList& indices = *FuturesIndicesList::getInstance();
    // The flag picks the currency: true reaches the BTC contracts, false the LTC ones. Spot coins
    // of the same currency stay at 0.
    indices.update(true, 712.3);
    for (const char* key : {"com.BTC0926", "com.BTC1003", "com.BTC1226"}) {
        EXPECT_DOUBLE_EQ(indexOf(key), 712.3) << key;
        EXPECT_EQ(indexText(key), L"712.3") << key;
    }
    EXPECT_DOUBLE_EQ(indexOf("cn.BTC"), 0);
    EXPECT_DOUBLE_EQ(indexOf("com.BTC"), 0);
    // The list is a singleton, so this entry may still hold a value from an earlier test; only a
    // difference can be expected.
    EXPECT_NE(indexOf("com.LTC0926"), 712.3);
    indices.update(true, 700);
    EXPECT_EQ(indexText("com.BTC0926"), L"700");
    // Texts have at most three decimals and no trailing zeros: 0.1054 becomes 0.105, while 712.3
    // and 700 stay as short as they are.
    indices.update(false, 0.1054);
    EXPECT_EQ(indexText("com.LTC0926"), L"0.105");
    EXPECT_EQ(indexText("com.LTC1226"), L"0.105");
}

TEST(FuturesPrices, AnEstimateGoesToTheThisWeekContractOnly) {
    listContracts();
    FuturesEstimatedPriceList& estimates = *FuturesEstimatedPriceList::getInstance();
    estimates.update(false, 4.5);
    EXPECT_DOUBLE_EQ(estimateOf("com.LTC0926"), 4.5);
    EXPECT_DOUBLE_EQ(estimateOf("com.LTC1226"), 0);
    estimates.update(true, 501.25);
    EXPECT_DOUBLE_EQ(estimateOf("com.BTC0926"), 501.25);
    EXPECT_DOUBLE_EQ(estimateOf("com.BTC1003"), 0);
}

TEST(FuturesPrices, APriceForAContractWithoutAnEntryIsDropped) {
    listContracts();
    FuturesIndicesList& indices = *FuturesIndicesList::getInstance();
    // The entry has gone before the coin (as it may while a delivery is being applied).
    indices.removeByName("com.BTC1003");
    // The update must step over the missing 1003 entry and still reach the other BTC contracts, as
    // the 650 on 0926 shows.
    EXPECT_NO_THROW(indices.update(true, 650));
    EXPECT_DOUBLE_EQ(indexOf("com.BTC0926"), 650);
    FuturesEstimatedPriceList& estimates = *FuturesEstimatedPriceList::getInstance();
    estimates.removeByName("com.BTC0926");
    // The this-week contract is the only target of an estimate. With its entry gone the 640 is
    // dropped and does not move on to 1003.
    EXPECT_NO_THROW(estimates.update(true, 640));
    EXPECT_DOUBLE_EQ(estimateOf("com.BTC1003"), 0);
    // The next contract list puts the entries back.
    CoinList::getInstance()->updateBtcFuturesContracts(contractList({{kBtcQuarter, "quarter"}}));
    // The list with the quarter alone took 0926 and 1003 off the coin list. They are therefore new
    // coins here, and both price lists make entries for them again.
    listContracts();
    EXPECT_TRUE(indices.contains("com.BTC1003"));
    EXPECT_TRUE(estimates.contains("com.BTC0926"));
}

TEST(FuturesPrices, TextsInTheDisplayCurrency) {
    listContracts();
    Settings settings;
    auto entry = FuturesIndicesList::getInstance()->get("com.BTC0926");
    entry->setValue(100, true);
    EXPECT_EQ(entry->updateText(), L"100");
    settings.rate(6.8);
    settings.currency(1);
    // 100 * 6.8 = 680. The value itself stays 100; updateText works the text out anew and also
    // stores it in the entry.
    EXPECT_EQ(entry->updateText(), L"680");
    EXPECT_EQ(entry->text, L"680");
    // A spot coin is never converted.
    auto spot = FuturesIndicesList::getInstance()->get("com.LTC");
    spot->value = 1.23456;
    // The currency setting is still 1, so a conversion would give about 8.395. Instead 1.23456 is
    // rounded, not cut, to 1.235.
    EXPECT_EQ(spot->updateText(), L"1.235");
    // A record of a coin no longer listed keeps its text.
    FuturesIndices gone("com.BTC0101");
    gone.value = 5;
    // 0.00 is the text a record starts with; the value 5 never reaches it because the coin list
    // has no such key.
    EXPECT_EQ(gone.updateText(), L"0.00");
}

TEST(FuturesPrices, DecodedRecords) {
    auto indexPayload = json(R"({"futureIndex":712.35,"other":1})");
    auto i = FuturesIndices::fromJson("com.BTC.futuresIndex", indexPayload);
    EXPECT_EQ(i->getName(), "com.BTC.futuresIndex");
    EXPECT_DOUBLE_EQ(i->value, 712.35);
    // A number sent as a string is accepted too. A missing member or a payload that is no object
    // gives 0 instead of an error.
    EXPECT_DOUBLE_EQ(FuturesIndices::fromJson("k", json(R"({"futureIndex":"7.5"})"))->value, 7.5);
    EXPECT_DOUBLE_EQ(FuturesIndices::fromJson("k", json(R"({"index":7})"))->value, 0);
    EXPECT_DOUBLE_EQ(FuturesIndices::fromJson("k", json("[7]"))->value, 0);
    // An estimate arrives as the bare number or string, without the object that wraps an index, so
    // here an object decodes to 0.
    EXPECT_DOUBLE_EQ(FuturesEstimatedPrice::fromJson("k", json("503.5"))->value, 503.5);
    EXPECT_DOUBLE_EQ(FuturesEstimatedPrice::fromJson("k", json(R"("503.5")"))->value, 503.5);
    EXPECT_DOUBLE_EQ(FuturesEstimatedPrice::fromJson("k", json(R"({"a":1})"))->value, 0);
}
