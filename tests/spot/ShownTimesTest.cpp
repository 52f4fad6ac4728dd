// The strategy and lending lists show their times on the exchange's clock (UTC+8), whatever
// the machine's zone: the same as the plain orders and the charts.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "spot/Borrow.h"
#include "spot/BorrowDetail.h"
#include "spot/StrategyOrderFields.h"
#include "tests/support/ScopedTimeZone.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

rapidjson::Document shownTimesReply(const char* text) {
    rapidjson::Document d;
    d.Parse(text);
    return d;
}

}  // namespace

TEST(ShownTimesTest, StrategyAndLendingTimesAreTheExchangesInEveryZone) {
    for (const char* zone : Testing::kForeignZones) {
        SCOPED_TRACE(zone);
        Testing::ScopedTimeZone in(zone);
        // 2026-03-01 13:04:05 at the exchange (05:04:05 UTC).
        std::wstring created;
        ASSERT_TRUE(StrategyFields::createdTimeText("1772341445123", created));
        EXPECT_EQ(created, L"2026-03-01 13:04:05");

        // A loan made at 23:30:00 on 31 December at the exchange (15:30 UTC), lent for 3 days.
        Borrow b;
        b.parseJson(shownTimesReply(R"({"id":1,"createdDate":1483198200000,"amount":1})"));
        EXPECT_EQ(b.createdShortText(), L"12-31 23:30:00");
        BorrowDetail d;
        d.parseJson(shownTimesReply(R"({"id":2,"createdDate":1483198200000,"days":3,"amount":1})"));
        EXPECT_EQ(d.createdShortText(), L"12-31 23:30:00");
        EXPECT_EQ(d.dueText(), L"2017-01-03 23:30:00");
    }
}
