// Keys and their parts, named objects, and (below) the named list with its selection.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/NamePath.h"
#include "core/NamedObject.h"

using Velmor::NData::NamePath;
using Velmor::NData::NamedObject;
using Strings = std::vector<std::string>;

TEST(NamePath, SplitsKeysIntoPartsAndCumulativePrefixes) {
    struct Case {
        const char* text;
        Strings parts;
        Strings prefixes;
    } cases[] = {
        {"cn.BTC.15m", {"cn", "BTC", "15m"}, {"cn", "cn.BTC", "cn.BTC.15m"}},
        {"a..b.", {"a", "b"}, {"a", "a.b"}},
        {"cn..BTC.", {"cn", "BTC"}, {"cn", "cn.BTC"}},
        {".lead", {"lead"}, {"lead"}},
        {"", {}, {}},
        {"...", {}, {}},
        {"com.BTCThisWeek.orderBook_0usd",
         {"com", "BTCThisWeek", "orderBook_0usd"},
         {"com", "com.BTCThisWeek", "com.BTCThisWeek.orderBook_0usd"}},
    };
    for (const Case& c : cases) {
        NamePath p(c.text);
        EXPECT_EQ(p.getParts(), c.parts) << c.text;
        EXPECT_EQ(p.getPrefixes(), c.prefixes) << c.text;
    }
}

TEST(NamePath, ParseReplacesThePreviousKey) {
    NamePath p("cn.BTC.15m");
    p.parse("com");
    EXPECT_EQ(p.getParts(), Strings{"com"});
    EXPECT_EQ(p.getFullName(), "com");
}

TEST(NamePath, ReadingMissingPartsThrowsStandardException) {
    NamePath empty("");
    EXPECT_THROW(empty.getFullName(), std::exception);
    NamePath two("cn.BTC");
    EXPECT_EQ(two.getPart(1), "BTC");
    EXPECT_THROW(two.getPart(2), std::exception);
    EXPECT_THROW(two.getPrefix(-1), std::exception);
}

TEST(NamePath, SetFourthPartRebuildsPrefixes) {
    NamePath p("cn.BTC.15m.MA(5:10)");
    p.setFourthPart("MA");
    EXPECT_EQ(p.getFullName(), "cn.BTC.15m.MA");
    EXPECT_EQ(p.getPrefix(3), "cn.BTC.15m.MA");
    EXPECT_EQ(p.size(), 4);

    NamePath three("cn.BTC.15m");
    EXPECT_THROW(three.setFourthPart("X"), std::exception);
    EXPECT_EQ(three.getFullName(), "cn.BTC.15m");
}

TEST(NamedObject, AccessorsAndTheirFailures) {
    NamedObject series("cn.BTC.15m");
    EXPECT_EQ(series.getName(), "cn.BTC.15m");
    EXPECT_EQ(series.getLastNamePart(), "cn.BTC.15m");
    EXPECT_EQ(series.getFirstNamePart(), "cn");
    EXPECT_EQ(series.getCoinKey(), "cn.BTC");

    NamedObject site("cn");
    EXPECT_THROW(site.getCoinKey(), std::exception);

    NamedObject nameless("");
    EXPECT_THROW(nameless.getName(), std::exception);
    EXPECT_THROW(nameless.getFirstNamePart(), std::exception);
}

TEST(NamedObject, ClassIdTest) {
    NamedObject o("x");
    EXPECT_TRUE(o.isInstanceOf(NamedObject::classId));
    EXPECT_TRUE(o.isInstanceOf(Velmor::OS::Object::classId));
    EXPECT_NE(NamedObject::classId, Velmor::OS::Object::classId);
    EXPECT_EQ(o.getClassId(), NamedObject::classId);
}
