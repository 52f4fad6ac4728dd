// The dates of replies read on the exchange's clock (UTC+8) whatever the machine's zone: an
// order's history row shows the time its pushed open row showed.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>

#include "core/StringUtil.h"
#include "rest/LocalTimeText.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/SpotOrder.h"
#include "tests/support/ScopedTimeZone.h"

using namespace Velmor;
using Testing::ScopedTimeZone;

namespace {

// 2026-03-01 13:04:05 at the exchange, 05:04:05 UTC, 00:04:05 in New York.
constexpr int64_t kOrderSeconds = 1772341445;

std::wstring widened(int64_t seconds) {
    const std::string s = Util::formatLocalTime(seconds);
    return std::wstring(s.begin(), s.end());
}

}  // namespace

TEST(LocalTimeTextTest, IsTheGeneralFormatterWidenedOnEveryThread) {
    const int64_t times[] = {0, 1, -1, 1480000000, 1480032000, 2147483647, -2147483647 - 1, 946684799, 946684800,
                             253402271999, 253402272000, std::numeric_limits<int64_t>::max(),
                             std::numeric_limits<int64_t>::min()};
    for (int64_t t : times) EXPECT_EQ(API::localTimeText(t), widened(t)) << t;
    // Replies are decoded on pool threads.
    std::thread([&] {
        for (int64_t t : times) EXPECT_EQ(API::localTimeText(t), widened(t)) << t;
    }).join();
}

TEST(LocalTimeTextTest, HistoryOrdersAndDealsShowTheExchangesTimeInEveryZone) {
    for (const char* zone : Testing::kForeignZones) {
        SCOPED_TRACE(zone);
        ScopedTimeZone in(zone);
        EXPECT_EQ(API::localTimeText(kOrderSeconds), L"2026-03-01 13:04:05");

        // A finished order as the history request answers it (milliseconds).
        rapidjson::Document doc;
        doc.Parse(R"({"orders_id":1,"type":"buy","amount":1,"avg_rate":0,"deal_amount":0,"rate":6500,)"
                  R"("status":2,"createDate":1772341445123})");
        auto order = NData::SpotOrder::fromJson(doc, "cn");
        ASSERT_TRUE(order);
        EXPECT_EQ(order->createDate, L"2026-03-01 13:04:05");

        // A futures deal of the order-detail window.
        auto deals = API::FuturesEntrustDetailRequest::decode(
            R"({"result":true,"fCOList":[{"createDate":1772341445123,"price":700,"amount":2,"fee":0,)"
            R"("unitAmount":100,"symbol":0}]})");
        ASSERT_EQ(deals->details.size(), 1);
        EXPECT_EQ(deals->details.get(0)->dateText, L"2026-03-01 13:04:05");
    }
}
