// The display texts of a spot order match the general text utilities they stand in for on the
// decoding path: numbers with 4 decimals, status codes read as std::stoi reads them, dates.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "core/StringUtil.h"
#include "rest/requests/SpotOrder.h"

using namespace Velmor;

namespace {

// Builds a spot order from a small in-memory JSON record and compares its display texts with those
// of the general formatters, without any exchange. The helper varies only the numbers and the
// date, and passes through the same fromJson step that derives the texts. The status test instead
// edits a built order and asks it to derive its texts again.
std::shared_ptr<NData::SpotOrder> order(double amount, double deal, double rate, int64_t createDate) {
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("orders_id", 1, a).AddMember("type", "sell", a).AddMember("amount", amount, a);
    doc.AddMember("avg_rate", rate, a).AddMember("deal_amount", deal, a).AddMember("rate", rate, a);
    doc.AddMember("status", 0, a).AddMember("createDate", createDate, a);
    return NData::SpotOrder::fromJson(doc, "cn");
}

}  // namespace

TEST(SpotOrderTextsTest, NumbersAndDatesAsTheGeneralFormatters) {
    // 0.00005 and 0.000049 lie around the rounding point of the fourth decimal, and -0.00004
    // rounds to zero from below. Scaled by 10000, 1e15 becomes 1e19, past the signed 64-bit range.
    const double values[] = {0,       1.5,       0.00005, 0.000049, -0.00004, 123.45678, 4000.5,
                             1e15,    1e20,      -2.5,    1000000,  0.1 + 0.2, 1e300};
    for (double v : values) {
        SCOPED_TRACE(v);
        auto o = order(v, 0.25, v, 1480000000123);
        EXPECT_TRUE(o);
        if (!o) continue;
        EXPECT_EQ(o->amount, Util::doubleToWString(v, 4, true));
        EXPECT_EQ(o->rate, Util::doubleToWString(v, 4, true));
        EXPECT_EQ(o->unfilledAmount, Util::doubleToWString(v - 0.25, 4, true));
    }
    // Only the first ten characters count: 1480000000123 becomes 1480000000, and 2147483647999
    // becomes 2147483647, the largest 32-bit value. Shorter dates stay whole.
    for (int64_t date : {1480000000123LL, 1480000000LL, 0LL, -1LL, 1234LL, 2147483647999LL}) {
        SCOPED_TRACE(date);
        auto o = order(1, 0, 1, date);
        EXPECT_TRUE(o);
        if (!o) continue;
        const std::string tenDigits = std::to_string(date).substr(0, 10);
        EXPECT_EQ(o->createDate, Util::ansiToWide(Util::formatLocalTime(std::stoi(tenDigits))));
    }
    // Ten digits beyond 32 bits: the reply cannot be shown, as with the general reader.
    EXPECT_THROW(order(1, 0, 1, 9999999999999LL), std::out_of_range);
}

TEST(SpotOrderTextsTest, StatusTextsAreReadAsStoiReadsThem) {
    struct Case {
        const wchar_t* status;
        const wchar_t* label;
        bool cancellable;
    };
    // The label follows the parsed number, but cancellable is false only for the exact texts "-1"
    // and "2". So " 2" gets the label of 2 yet stays cancellable, and text that does not parse or
    // overflows gives an empty label.
    const Case cases[] = {
        {L"-1", L"已撤销", false}, {L"0", L"未成交", true},     {L"1", L"部分成交", true},
        {L"2", L"完全成交", false}, {L"3", L"未成交", true},     {L"4", L"其它", true},
        {L"5", L"", true},           {L" 2", L"完全成交", true}, {L"+1", L"部分成交", true},
        {L"2x", L"完全成交", true},  {L"abc", L"", true},        {L"", L"", true},
        {L"-", L"", true},           {L"99999999999", L"", true}, {L"\t-1", L"已撤销", true},
    };
    // One order serves all cases, so each update must also clear the label left by the case
    // before.
    auto o = order(1, 0, 1, 1480000000123);
    ASSERT_TRUE(o);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status, c.status + wcslen(c.status)));
        o->status = c.status;
        o->updateDisplayTexts("cn");
        EXPECT_EQ(o->statusLabel, c.label);
        EXPECT_EQ(o->cancellable, c.cancellable);
        EXPECT_EQ(o->currencySign, L"¥");
    }
}
