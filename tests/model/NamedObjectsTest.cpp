// Frame, indicator and account keys.
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/AccountNamedObject.h"
#include "model/FrameNamedObject.h"
#include "model/IndicatorNamedObject.h"

using namespace Velmor::NData;

// The index is the run of digits right after a leading lower-case "frame": "frame12x" gives 12. No
// digits gives 0, and a first part that starts otherwise gives -1.
TEST(FrameNamedObject, FrameIndexFromTheFirstPart) {
    struct {
        const char* key;
        int index;
    } cases[] = {{"frame0", 0},    {"frame1", 1},   {"frame0.order.main", 0}, {"frame12x", 12},
                 {"frame", 0},     {"framex", 0},   {"myframe", -1},          {"cn.BTC", -1},
                 {"Frame3", -1}};
    for (const auto& c : cases) EXPECT_EQ(FrameNamedObject(c.key).getFrameIndex(), c.index) << c.key;
    // A key of dots alone has no first part to read, so the constructor refuses it.
    EXPECT_THROW(FrameNamedObject("..."), std::exception);
}

// Parameters are split at colons and each piece is read as a leading integer: " 05" gives 5, "x"
// gives 0, and the empty piece after a last colon is dropped. getName() returns the key rewritten
// from those numbers, so differently written keys can end up equal.
TEST(IndicatorNamedObject, ReadsAndNormalisesParameters) {
    struct {
        const char* key;
        const char* name;
        std::vector<int> params;
        const char* normalised;
    } cases[] = {
        {"cn.BTC.15m.MA(5:10)", "MA", {5, 10}, "cn.BTC.15m.MA(5:10)"},
        {"cn.BTC.15m.MA()", "MA", {}, "cn.BTC.15m.MA()"},
        {"cn.BTC.15m.MA", "MA", {}, "cn.BTC.15m.MA"},
        {"cn.BTC.15m.MA(7:)", "MA", {7}, "cn.BTC.15m.MA(7)"},
        {"cn.BTC.15m.MA( 05:x:12)", "MA", {5, 0, 12}, "cn.BTC.15m.MA(5:0:12)"},
        {"cn.BTC.15m.KDJ)9(", "KDJ)9", {}, "cn.BTC.15m.KDJ)9("},
    };
    for (const auto& c : cases) {
        IndicatorNamedObject o(c.key);
        EXPECT_EQ(o.getIndicatorName(), c.name) << c.key;
        EXPECT_EQ(o.getParameters(), c.params) << c.key;
        EXPECT_EQ(o.getName(), c.normalised) << c.key;
    }
    // The indicator is the fourth part; three parts are too few.
    EXPECT_THROW(IndicatorNamedObject("cn.BTC.15m"), std::exception);
}

TEST(IndicatorNamedObject, SetParametersRenamesTheLastPart) {
    IndicatorNamedObject o("cn.BTC.15m.MACD(1:2:3)");
    o.setParameters({12, 26, 9});
    EXPECT_EQ(o.getName(), "cn.BTC.15m.MACD(12:26:9)");
    // The name path has to follow the rename too. The argument is the index of the last part
    // included, so 3 gives all four parts.
    EXPECT_EQ(o.getNamePath().getPrefix(3), "cn.BTC.15m.MACD(12:26:9)");
    // A count of zero removes the brackets as well, unlike a parsed "MA()", which keeps them.
    o.setParameters(nullptr, 0);
    EXPECT_EQ(o.getName(), "cn.BTC.15m.MACD");
    EXPECT_TRUE(o.getParameters().empty());
    EXPECT_TRUE(o.isInstanceOf(OHLCDataNamedObject::classId));
    EXPECT_TRUE(o.isInstanceOf(CoinNamedObject::classId));
    EXPECT_FALSE(o.isInstanceOf(AccountNamedObject::classId));
}

TEST(AccountNamedObject, KeyIsSiteAndMd5OfTheLoginName) {
    AccountNamedObject a("a", "cn");
    EXPECT_EQ(a.getName(), "cn.0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(a.getFirstNamePart(), "cn");
    EXPECT_EQ(a.loginName, "a");
    // No folding or trimming: these are three different logins.
    EXPECT_NE(makeAccountKey("cn", "A"), makeAccountKey("cn", "a"));
    EXPECT_NE(makeAccountKey("cn", " a"), makeAccountKey("cn", "a"));
    EXPECT_EQ(makeAccountKey("com", "a"), "com.0cc175b9c0f1b6a831c399e269772661");
}
