// K-line periods, series and the rebuilding of the longer periods.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "model/OHLCDataGroup.h"
#include "model/OHLCPeriod.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;

namespace {

// All bar times are in milliseconds, so the units are too. They are 64 bits wide because one day
// is already 86,400,000.
constexpr int64_t kMin = 60000;
constexpr int64_t kHour = 60 * kMin;
constexpr int64_t kDay = 24 * kHour;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is taken to begin in March, so January and February belong to the year before. The
    // leap day then comes last and does not shift the months.
    y -= m <= 2;
    // Integer division rounds towards zero, so a negative year is first moved down by 399 to get
    // the floor: -1 becomes -400 / 400 = -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, counted from 0. For 24 November the month index is 8, (153 * 8
    // + 2) / 5 = 245, and 245 + 24 - 1 = 268.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // Day within the 400-year cycle, with a leap day each fourth year except each hundredth. Year
    // 16 of the cycle gives 5840 + 4 - 0 + 268 = 6112.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A cycle has 146097 days, and 719468 days lie between 1 March of year 0 and 1970-01-01. For
    // 2016-11-24: 5 * 146097 + 6112 - 719468 = 17129.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// A time on the exchange's clock (Asia/Shanghai, UTC+8) in milliseconds since the epoch.
int64_t shanghai(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    // Local time is eight hours ahead of UTC, so the eight hours are taken off: midnight of 24
    // November becomes 16:00 UTC on the 23rd.
    return daysFromCivil(y, mo, d) * kDay + h * kHour + mi * kMin + s * 1000 - 8 * kHour;
}

// With rate 1.0 and the last flag false, the shown prices equal the raw ones and the shown volume
// is the first one, v. Tests that need another rate or the second volume switch the series
// afterwards.
OHLCDataItem bar(int64_t t, double o, double h, double l, double c, double v, double v2 = 0) {
    return OHLCDataItem(t, o, h, l, c, v, v2, 1.0, false);
}

// Collects the bar times in order. Positions run from oldest() up to, but not including, end; the
// loop does not assume that the oldest bar sits at 0.
std::vector<int64_t> times(const OHLCData& s) {
    std::vector<int64_t> out;
    const OHLCBuffer& b = *s.getBuffer();
    for (int p = b.oldest(); p < b.end; ++p) out.push_back(b.at(p).time);
    return out;
}

// Replaces whatever the series held. An empty vector leaves an empty series, which several cases
// below depend on.
void fill(OHLCData& s, const std::vector<OHLCDataItem>& bars) { s.reload(bars.data(), bars.size()); }

}  // namespace

// The position in the table is the period number used throughout, so the order matters as much as
// the content. The type codes are strings and do not follow that order: 03m has "7" while 05m has
// "1".
TEST(OHLCPeriod, TableInGroupOrderWithTypeCodes) {
    const char* codes[] = {"01m", "03m", "05m", "15m", "30m", "01h", "02h",
                           "04h", "06h", "12h", "01d", "03d", "01w"};
    const char* types[] = {"0", "7", "1", "2", "9", "10", "11", "12", "13", "14", "3", "15", "4"};
    ASSERT_EQ(ohlcPeriods().size(), 13u);
    for (int i = 0; i < kPeriodCount; ++i) {
        EXPECT_STREQ(ohlcPeriods()[static_cast<size_t>(i)].code, codes[i]);
        EXPECT_STREQ(ohlcPeriods()[static_cast<size_t>(i)].typeCode, types[i]);
        EXPECT_EQ(findOHLCPeriod(codes[i]), i);
    }
    // Codes are matched exactly: the leading zero is required and case counts. Anything else, the
    // empty string included, gives -1.
    EXPECT_EQ(findOHLCPeriod("1m"), -1);
    EXPECT_EQ(findOHLCPeriod(""), -1);
    EXPECT_EQ(findOHLCPeriod("15M"), -1);
}

// Bars start on the exchange's calendar: local midnight for days and everything inside
// them, Monday for weeks, every third day from 1970-01-01 for 3-day bars.
TEST(OHLCPeriod, BarStartsFollowTheShanghaiCalendar) {
    struct Case {
        int period;
        int64_t time, start;
    };
    // The rule behind the table: shift to local time, round down to the period, shift back. For
    // weeks, 1970-01-01 was a Thursday, three days after a Monday, so day 17129 is (17129 + 3) % 7
    // = 3 days into its week, which therefore starts on day 17126, the 21st.
    const Case cases[] = {
        {kPeriod01m, shanghai(2016, 11, 24, 10, 0, 59), shanghai(2016, 11, 24, 10, 0)},
        {kPeriod03m, shanghai(2016, 11, 24, 10, 5), shanghai(2016, 11, 24, 10, 3)},
        {kPeriod05m, shanghai(2016, 11, 24, 10, 4), shanghai(2016, 11, 24, 10, 0)},
        {kPeriod15m, shanghai(2016, 11, 24, 10, 29), shanghai(2016, 11, 24, 10, 15)},
        {kPeriod01h, shanghai(2016, 11, 24, 23, 59), shanghai(2016, 11, 24, 23, 0)},
        // Six- and twelve-hour bars count from local midnight, not from UTC midnight.
        {kPeriod06h, shanghai(2016, 11, 24, 5, 59), shanghai(2016, 11, 24, 0, 0)},
        {kPeriod06h, shanghai(2016, 11, 24, 6, 0), shanghai(2016, 11, 24, 6, 0)},
        {kPeriod12h, shanghai(2016, 11, 24, 7, 30), shanghai(2016, 11, 24, 0, 0)},
        {kPeriod12h, shanghai(2016, 11, 24, 13, 0), shanghai(2016, 11, 24, 12, 0)},
        // A day starts at local midnight, which is 16:00 UTC of the day before.
        {kPeriod01d, shanghai(2016, 11, 24, 0, 0), shanghai(2016, 11, 24)},
        {kPeriod01d, shanghai(2016, 11, 24, 23, 59, 59), shanghai(2016, 11, 24)},
        {kPeriod01d, shanghai(2016, 11, 25) - 1, shanghai(2016, 11, 24)},
        // 2016-11-24 is day 17129 since 1970-01-01; 17127 is the last multiple of 3.
        {kPeriod03d, shanghai(2016, 11, 24, 12, 0), shanghai(2016, 11, 22)},
        {kPeriod03d, shanghai(2016, 11, 25, 0, 0), shanghai(2016, 11, 25)},
        // 2016-11-24 was a Thursday: its week began on Monday the 21st.
        {kPeriod01w, shanghai(2016, 11, 24, 12, 0), shanghai(2016, 11, 21)},
        {kPeriod01w, shanghai(2016, 11, 27, 23, 59), shanghai(2016, 11, 21)},
        {kPeriod01w, shanghai(2016, 11, 28, 0, 0), shanghai(2016, 11, 28)},
        // Before 1970 the floor still goes down.
        {kPeriod01d, shanghai(1969, 12, 31, 23, 0), shanghai(1969, 12, 31)},
        {kPeriod01w, shanghai(1970, 1, 1, 12, 0), shanghai(1969, 12, 29)},
    };
    // The period code and the time go into the failure message, since the bare numbers would not
    // tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(ohlcBarStart(c.period, c.time), c.start)
            << ohlcPeriods()[static_cast<size_t>(c.period)].code << " at " << c.time;
    // Valid periods are 0 to kPeriodCount - 1, so the count itself is the first number refused.
    EXPECT_THROW(ohlcBarStart(kPeriodCount, 0), Exception);
    // No real bar time lies this far out; it is taken as it is instead of overflowing.
    EXPECT_EQ(ohlcBarStart(kPeriod01w, INT64_MAX), INT64_MAX);
    // The same at the lower end, where rounding down would leave the 64-bit range.
    EXPECT_EQ(ohlcBarStart(kPeriod01w, INT64_MIN), INT64_MIN);
}

// The period comes from the third part of the key. An unknown code such as "7m" throws Exception;
// a key without a third part fails earlier, with std::out_of_range.
TEST(OHLCData, KeyNamesItsPeriodAndBadKeysThrow) {
    OHLCData s("cn.BTC.15m");
    EXPECT_EQ(s.getPeriod(), kPeriod15m);
    EXPECT_EQ(s.getCoinKey(), "cn.BTC");
    EXPECT_TRUE(s.isInstanceOf(OHLCDataNamedObject::classId));
    EXPECT_TRUE(s.isInstanceOf(CoinNamedObject::classId));
    EXPECT_THROW(OHLCData("cn.BTC.7m"), Exception);
    EXPECT_THROW(OHLCData("cn.BTC"), std::out_of_range);
}

// Each bar keeps its raw values beside the shown ones, and every change of rate or volume choice
// starts from the raw ones. That is why switching the rate back gives exactly 702, with no
// rounding left over from 6.5.
TEST(OHLCData, RateAndVolumeChoiceRecomputeTheShownValuesFromTheRawOnes) {
    OHLCData s("com.BTC0926.01m");
    fill(s, {OHLCDataItem(1000, 700, 702, 699.5, 701.2, 0.17, 120, 1.0, false),
             OHLCDataItem(61000, 701, 703, 700, 702, 0.2, 140, 1.0, false)});
    s.setRate(6.5);
    const OHLCDataItem& b = s.getBuffer()->at(0);
    EXPECT_DOUBLE_EQ(b.open, 700 * 6.5);
    EXPECT_DOUBLE_EQ(b.high, 702 * 6.5);
    EXPECT_DOUBLE_EQ(b.low, 699.5 * 6.5);
    EXPECT_DOUBLE_EQ(b.close, 701.2 * 6.5);
    EXPECT_DOUBLE_EQ(b.rawClose, 701.2);
    EXPECT_EQ(s.changeKind, kOHLCReloaded);
    // A new rate touches every bar, so the change is reported from position 0.
    EXPECT_EQ(s.changedFrom, 0);
    s.setRate(1.0);
    EXPECT_DOUBLE_EQ(s.getBuffer()->at(1).close, 702);

    // Clears the mark of the rate change; otherwise the kOHLCReloaded below would prove nothing
    // about setVolumeKind().
    s.markChanged(kOHLCUnchanged, 2);
    s.setVolumeKind(true);
    // True selects the second volume, 140 for this bar; false goes back to the first, 0.2.
    EXPECT_DOUBLE_EQ(s.getBuffer()->at(1).volume, 140);
    EXPECT_EQ(s.changeKind, kOHLCReloaded);
    s.setVolumeKind(false);
    EXPECT_DOUBLE_EQ(s.getBuffer()->at(1).volume, 0.2);
}

TEST(OHLCData, AssignFromTakesTheStorageOverAndRefusesAnotherKey) {
    OHLCData live("cn.BTC.01m"), loaded("cn.BTC.01m"), other("cn.LTC.01m");
    fill(loaded, {bar(0, 1, 1, 1, 1, 1)});
    live.assignFrom(loaded);
    // Compares pointers: the bars are not copied, and both series refer to one buffer after the
    // call.
    EXPECT_EQ(live.getBuffer(), loaded.getBuffer());
    EXPECT_EQ(live.changeKind, kOHLCReloaded);
    EXPECT_THROW(live.assignFrom(other), Exception);
    // The key is checked before anything is taken over, so a refused call leaves the series with
    // the buffer it had.
    EXPECT_EQ(live.getBuffer(), loaded.getBuffer());
}

// A bar is kept only if it is later than the last one kept. Of the minutes 2, 1, 3, 3 the 1 is
// dropped as too old and the second 3 as a duplicate, so the first bar of a given time wins and
// the close stays 1.
TEST(OHLCData, ReloadKeepsTimeOrder) {
    OHLCData s("cn.BTC.01m");
    fill(s, {bar(2 * kMin, 1, 1, 1, 1, 1), bar(kMin, 1, 1, 1, 1, 1), bar(3 * kMin, 1, 1, 1, 1, 1),
             bar(3 * kMin, 9, 9, 9, 9, 9)});
    EXPECT_EQ(times(s), (std::vector<int64_t>{2 * kMin, 3 * kMin}));
    EXPECT_DOUBLE_EQ(s.getBuffer()->last().close, 1);
}

// The 1-minute poll: the newest minute is still being formed, so the answer starts with it.
TEST(OHLCData, MergeNewestRewritesAppendsOrReportsAGap) {
    const int64_t T = shanghai(2016, 11, 24, 10, 0);
    struct Case {
        const char* name;
        std::vector<OHLCDataItem> held, rows;
        OHLCData::MergeOutcome outcome;
        int kind;
        std::vector<int64_t> times;
        double lastClose;
    };
    // The first row must have exactly the time of the newest held bar. If it does, that bar is
    // rewritten and later rows are appended; if it does not, all rows are refused and the series
    // stays as it was. An empty series has nothing to match and takes the rows as a reload.
    const Case cases[] = {
        {"no rows leave the series as it is", {bar(T, 1, 1, 1, 1, 1)}, {}, OHLCData::kMergeNothing,
         kOHLCUnchanged, {T}, 1},
        {"an empty series takes every row", {}, {bar(T, 1, 2, 1, 2, 1), bar(T + kMin, 2, 3, 2, 3, 1)},
         OHLCData::kMerged, kOHLCReloaded, {T, T + kMin}, 3},
        {"the newest minute rewritten", {bar(T - kMin, 1, 1, 1, 1, 1), bar(T, 1, 1, 1, 1, 1)},
         {bar(T, 1, 5, 1, 4, 7)}, OHLCData::kMerged, kOHLCLastRewritten, {T - kMin, T}, 4},
        {"rewritten and one appended", {bar(T, 1, 1, 1, 1, 1)},
         {bar(T, 1, 5, 1, 4, 7), bar(T + kMin, 4, 6, 3, 5, 2)}, OHLCData::kMerged, kOHLCAppended,
         {T, T + kMin}, 5},
        {"a first row after the newest minute is a gap", {bar(T, 1, 1, 1, 1, 1)},
         {bar(T + kMin, 4, 6, 3, 5, 2)}, OHLCData::kMergeGap, kOHLCUnchanged, {T}, 1},
        {"a first row before the newest minute is a gap too", {bar(T, 1, 1, 1, 1, 1)},
         {bar(T - kMin, 4, 6, 3, 5, 2), bar(T, 4, 6, 3, 5, 2)}, OHLCData::kMergeGap, kOHLCUnchanged,
         {T}, 1},
        {"rows out of order after the first are dropped", {bar(T, 1, 1, 1, 1, 1)},
         {bar(T, 1, 5, 1, 4, 7), bar(T - kMin, 9, 9, 9, 9, 9), bar(T + kMin, 4, 6, 3, 5, 2)},
         OHLCData::kMerged, kOHLCAppended, {T, T + kMin}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OHLCData s("cn.BTC.01m");
        fill(s, c.held);
        // The setup is itself a reload, so its mark is cleared first and the kind checked below
        // belongs to the merge.
        s.markChanged(kOHLCUnchanged, s.getBuffer()->end);
        EXPECT_EQ(s.mergeNewest(c.rows.data(), c.rows.size()), c.outcome);
        EXPECT_EQ(s.changeKind, c.kind);
        EXPECT_EQ(times(s), c.times);
        if (!s.getBuffer()->isEmpty()) {
            EXPECT_DOUBLE_EQ(s.getBuffer()->last().close, c.lastClose);
        }
    }
}

// Listeners can recompute from changedFrom onwards, so it must include the rewritten bar and not
// just the appended ones. The two held bars are at positions 0 and 1.
TEST(OHLCData, ChangedFromNamesTheOldestBarWritten) {
    const int64_t T = shanghai(2016, 11, 24, 10, 0);
    OHLCData s("cn.BTC.01m");
    fill(s, {bar(T - kMin, 1, 1, 1, 1, 1), bar(T, 1, 1, 1, 1, 1)});
    const OHLCDataItem rows[] = {bar(T, 1, 2, 1, 2, 1), bar(T + kMin, 2, 2, 2, 2, 1)};
    // Only the first row is passed, which rewrites position 1.
    s.mergeNewest(rows, 1);
    EXPECT_EQ(s.changedFrom, 1);
    // Now position 1 is rewritten again and position 2 is appended. The oldest bar written is
    // still 1, and end moves to 3.
    s.mergeNewest(rows, 2);
    EXPECT_EQ(s.changedFrom, 1);
    EXPECT_EQ(s.getBuffer()->end, 3);
}

// ---- aggregation ----

namespace {

// A group with short access to its series by period number. The references point into the group,
// so they are good only as long as the Group object lives.
struct Group {
    OHLCDataGroup g{"cn.BTC"};
    OHLCData& s(int period) { return *g.get(period); }
};

}  // namespace

// A series can be reached by period number, by code or by full key. The comparisons are of
// pointers, so all three ways must lead to the same object.
TEST(OHLCDataGroup, MakesThirteenSeriesNamedByCoinAndPeriod) {
    OHLCDataGroup g("com.BTC0926");
    EXPECT_EQ(g.getSeries()->size(), 13);
    for (int p = 0; p < kPeriodCount; ++p) {
        const std::string key = std::string("com.BTC0926.") + ohlcPeriods()[static_cast<size_t>(p)].code;
        EXPECT_EQ(g.get(p)->getName(), key);
        EXPECT_EQ(g.getSeries()->get(key), g.get(p));
    }
    EXPECT_EQ(g.get("15m"), g.get(kPeriod15m));
    // An unknown code throws instead of giving null, so callers may use the result directly.
    EXPECT_THROW(g.get("2m"), Exception);
    EXPECT_THROW(OHLCDataGroup("cn"), std::out_of_range);
}

// The example of the exchange's own habit: minutes 10:00 to 10:03 into a 3-minute series
// whose newest bar starts at 10:00.
TEST(OHLCDataGroup, RewritesTheNewestTargetBarAndAppendsTheNext) {
    const int64_t T = shanghai(2016, 11, 24, 10, 0);
    Group x;
    // Four minutes: the first three belong to the bar at 10:00, the fourth opens the bar at 10:03.
    fill(x.s(kPeriod01m), {bar(T, 10, 12, 9, 11, 1), bar(T + kMin, 11, 15, 10, 14, 2),
                           bar(T + 2 * kMin, 14, 14, 8, 13, 3), bar(T + 3 * kMin, 13, 16, 12, 15, 4)});
    // The newest target bar so far covers the first minute only, as if it had been loaded at
    // 10:00.
    fill(x.s(kPeriod03m), {bar(T - 3 * kMin, 5, 5, 5, 5, 5), bar(T, 10, 12, 9, 11, 1)});
    // The newest target bar is rebuilt from its minutes, not added to: high max(12, 15, 14) = 15,
    // low min(9, 10, 8) = 8, volume 1 + 2 + 3 = 6. Adding to the volume already there would count
    // 10:00 twice and give 7.
    x.g.aggregate("01m", "03m");
    const OHLCData& t = x.s(kPeriod03m);
    EXPECT_EQ(t.changeKind, kOHLCAppended);
    // Position 1 was rewritten and position 2 appended, so the change starts at 1.
    EXPECT_EQ(t.changedFrom, 1);
    ASSERT_EQ(times(t), (std::vector<int64_t>{T - 3 * kMin, T, T + 3 * kMin}));
    const OHLCDataItem& b = t.getBuffer()->at(1);
    EXPECT_DOUBLE_EQ(b.open, 10);
    EXPECT_DOUBLE_EQ(b.high, 15);
    EXPECT_DOUBLE_EQ(b.low, 8);
    EXPECT_DOUBLE_EQ(b.close, 13);
    EXPECT_DOUBLE_EQ(b.volume, 6);
    EXPECT_DOUBLE_EQ(b.rawVolume, 6);
    // The last minute alone forms this bar, so its open and close are that minute's 13 and 15.
    const OHLCDataItem& n = t.getBuffer()->at(2);
    EXPECT_DOUBLE_EQ(n.open, 13);
    EXPECT_DOUBLE_EQ(n.close, 15);
    EXPECT_DOUBLE_EQ(n.volume, 4);
    // The bar before is the server's and stays.
    EXPECT_DOUBLE_EQ(t.getBuffer()->at(0).close, 5);

    // Only the newest minute moved: only the newest 3-minute bar is rewritten.
    const OHLCDataItem poll[] = {bar(T + 3 * kMin, 13, 20, 12, 19, 6)};
    // The poll rewrites minute 10:03 in the source. The target's newest bar now starts at 10:03 as
    // well, so the next aggregation starts there and leaves the bar at 10:00 alone.
    x.s(kPeriod01m).mergeNewest(poll, 1);
    x.g.aggregate("01m", "03m");
    EXPECT_EQ(t.changeKind, kOHLCLastRewritten);
    EXPECT_EQ(t.changedFrom, 2);
    EXPECT_DOUBLE_EQ(t.getBuffer()->last().high, 20);
    EXPECT_EQ(t.getBuffer()->end, 3);
}

// The server supplies the first bars of each period, and aggregation only continues them. With no
// source bars, no target bar to continue from, or only source bars older than it, there is nothing
// to do.
TEST(OHLCDataGroup, StepsThatCannotRunLeaveTheTargetAndNeverThrow) {
    const int64_t T = shanghai(2016, 11, 24, 10, 0);
    struct Case {
        const char* name;
        std::vector<OHLCDataItem> source, target;
    };
    const Case cases[] = {
        {"empty source", {}, {bar(T, 1, 1, 1, 1, 1)}},
        {"empty target", {bar(T, 1, 1, 1, 1, 1)}, {}},
        {"both empty", {}, {}},
        {"source older than the target's newest bar", {bar(T - kMin, 9, 9, 9, 9, 9)}, {bar(T, 1, 1, 1, 1, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group x;
        fill(x.s(kPeriod01m), c.source);
        fill(x.s(kPeriod03m), c.target);
        const std::vector<int64_t> before = times(x.s(kPeriod03m));
        EXPECT_NO_THROW(x.g.aggregate("01m", "03m"));
        // No markChanged() call comes before this, so aggregate() itself must replace the mark
        // left by the setup. Otherwise listeners would take an idle step for a reload.
        EXPECT_EQ(x.s(kPeriod03m).changeKind, kOHLCUnchanged);
        EXPECT_EQ(times(x.s(kPeriod03m)), before);
        // With an empty target there is no last bar to look at; the comparison of times above has
        // already shown that it stays empty.
        if (!c.target.empty()) {
            EXPECT_DOUBLE_EQ(x.s(kPeriod03m).getBuffer()->last().close, 1);
        }
    }
    // All thirteen series are empty here, so every step of the chain meets the empty case.
    Group empty;
    EXPECT_NO_THROW(empty.g.aggregateAll());
}

// A missing stretch of minutes must not shift the bars after it: each bar still starts on
// its calendar boundary.
TEST(OHLCDataGroup, AGapInTheSourceDoesNotShiftLaterBars) {
    const int64_t T = shanghai(2016, 11, 24, 10, 0);
    Group x;
    fill(x.s(kPeriod01m), {bar(T, 1, 2, 1, 2, 1), bar(T + kMin, 2, 3, 2, 3, 1),
                           // 10:02 to 10:06 missing
                           bar(T + 7 * kMin, 3, 4, 3, 4, 1), bar(T + 8 * kMin, 4, 5, 4, 5, 1),
                           bar(T + 9 * kMin, 5, 6, 5, 6, 1)});
    // Both targets start with the first minute only, which gives each a newest bar to continue
    // from.
    fill(x.s(kPeriod03m), {bar(T, 1, 2, 1, 2, 1)});
    fill(x.s(kPeriod05m), {bar(T, 1, 2, 1, 2, 1)});
    x.g.aggregate("01m", "03m");
    x.g.aggregate("01m", "05m");
    // 10:00 (two minutes), 10:06 (10:07, 10:08), 10:09; nothing for the empty 10:03.
    EXPECT_EQ(times(x.s(kPeriod03m)), (std::vector<int64_t>{T, T + 6 * kMin, T + 9 * kMin}));
    EXPECT_DOUBLE_EQ(x.s(kPeriod03m).getBuffer()->at(0).close, 3);
    // The bar starts at 10:06 by the calendar, but its first minute present is 10:07, so it opens
    // with that minute's price, 3. Time and open come from different places.
    EXPECT_DOUBLE_EQ(x.s(kPeriod03m).getBuffer()->at(1).open, 3);
    EXPECT_DOUBLE_EQ(x.s(kPeriod03m).getBuffer()->at(1).close, 5);
    EXPECT_EQ(times(x.s(kPeriod05m)), (std::vector<int64_t>{T, T + 5 * kMin}));
    // The minutes 10:07, 10:08 and 10:09 all fall into the bar at 10:05, with a volume of 1 each.
    EXPECT_DOUBLE_EQ(x.s(kPeriod05m).getBuffer()->at(1).volume, 3);
}

// Twelve-hour bars roll into local days; days into weeks that begin on Monday.
TEST(OHLCDataGroup, DayAndWeekBoundariesAreLocalMidnightAndMonday) {
    Group x;
    const int64_t thu = shanghai(2016, 11, 24), fri = shanghai(2016, 11, 25);
    // Thursday has both of its halves, while Friday has only the first; an unfinished day still
    // gets a bar.
    fill(x.s(kPeriod12h), {bar(thu, 1, 3, 1, 2, 1), bar(thu + 12 * kHour, 2, 5, 2, 4, 2),
                           bar(fri, 4, 4, 0.5, 1, 4)});
    fill(x.s(kPeriod01d), {bar(thu, 1, 3, 1, 2, 1)});
    x.g.aggregate("12h", "01d");
    EXPECT_EQ(times(x.s(kPeriod01d)), (std::vector<int64_t>{thu, fri}));
    // Thursday combines its two halves: high max(3, 5) = 5, close 4 from the later half, volume 1
    // + 2 = 3.
    EXPECT_DOUBLE_EQ(x.s(kPeriod01d).getBuffer()->at(0).high, 5);
    EXPECT_DOUBLE_EQ(x.s(kPeriod01d).getBuffer()->at(0).close, 4);
    EXPECT_DOUBLE_EQ(x.s(kPeriod01d).getBuffer()->at(0).volume, 3);

    const int64_t sun = shanghai(2016, 11, 27), mon = shanghai(2016, 11, 28);
    // Replaces the days built above. Monday the 21st must be present, or the week's bar could not
    // be rebuilt from its start.
    fill(x.s(kPeriod01d), {bar(shanghai(2016, 11, 21), 1, 3, 1, 2, 1), bar(thu, 1, 3, 1, 2, 1),
                           bar(sun, 2, 9, 2, 8, 1), bar(mon, 8, 8, 7, 7, 1)});
    fill(x.s(kPeriod01w), {bar(shanghai(2016, 11, 21), 1, 3, 1, 2, 1)});
    x.g.aggregate("01d", "01w");
    EXPECT_EQ(times(x.s(kPeriod01w)), (std::vector<int64_t>{shanghai(2016, 11, 21), mon}));
    // The 9 comes from Sunday the 27th, which still belongs to the week of the 21st. A week
    // starting on Sunday would put it into the next bar.
    EXPECT_DOUBLE_EQ(x.s(kPeriod01w).getBuffer()->at(0).high, 9);
    EXPECT_DOUBLE_EQ(x.s(kPeriod01w).getBuffer()->at(1).close, 7);
}

// When the source no longer reaches back to the start of the target's newest bar, that bar
// cannot be rebuilt (its first minutes are missing) and keeps the server's values; later
// bars are still built.
TEST(OHLCDataGroup, ASourceNotReachingBackKeepsTheNewestTargetBar) {
    const int64_t T = shanghai(2016, 11, 24, 10, 0);
    Group x;
    // Minute 10:00 is missing, so the target's bar at 10:00 is only partly covered, while 10:03
    // starts exactly at a source bar.
    fill(x.s(kPeriod01m), {bar(T + kMin, 2, 3, 2, 3, 1), bar(T + 3 * kMin, 3, 4, 3, 4, 1)});
    fill(x.s(kPeriod03m), {bar(T, 1, 9, 1, 2, 10)});
    x.g.aggregate("01m", "03m");
    EXPECT_EQ(times(x.s(kPeriod03m)), (std::vector<int64_t>{T, T + 3 * kMin}));
    // Rebuilding from minute 10:01 alone would have given a high of 3 and a volume of 1, losing
    // what the server knew about the bar.
    EXPECT_DOUBLE_EQ(x.s(kPeriod03m).getBuffer()->at(0).high, 9);
    EXPECT_DOUBLE_EQ(x.s(kPeriod03m).getBuffer()->at(0).volume, 10);
    EXPECT_EQ(x.s(kPeriod03m).changeKind, kOHLCAppended);
    // The kept bar at position 0 does not count as changed; only the appended one is reported.
    EXPECT_EQ(x.s(kPeriod03m).changedFrom, 1);
}

// The whole chain against a direct bucketing of the minutes: every longer period built step
// by step from shorter ones equals the minutes grouped by that period's calendar bars.
TEST(OHLCDataGroup, AggregateAllEqualsDirectCalendarBucketingOfTheMinutes) {
    // A fixed seed, so a failure can be repeated with the same standard library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> move(-2, 2);
    std::uniform_int_distribution<int> skip(0, 40);
    // A Monday at local midnight and a multiple of three days since 1970 (day 17133), so
    // every period's first bar starts with the first minute.
    const int64_t start = shanghai(2016, 11, 28);
    std::vector<OHLCDataItem> minutes;
    double price = 700;
    int64_t t = start;
    while (minutes.size() < 1024) {
        // Each minute opens at the close before it. High and low are then set half a point outside
        // open and close, so each bar is consistent in itself.
        const double o = price, c = price + move(rng);
        // The two volumes repeat with different cycle lengths, 7 and 5, so a step that mixed them
        // up or left a minute out would show in the sums.
        minutes.push_back(bar(t, o, std::max(o, c) + 0.5, std::min(o, c) - 0.5, c, 1 + minutes.size() % 7,
                              2 + minutes.size() % 5));
        price = c;
        // Mostly one minute on, sometimes a gap of minutes to days.
        const int s = skip(rng);
        // One draw in 41 on average jumps over three days, and one in 41 over five hours. The
        // extra 17 minutes keep the minutes after a long jump from landing on round times.
        t += s == 0 ? 3 * kDay + 17 * kMin : s == 1 ? 5 * kHour : kMin;
    }
    Group x;
    fill(x.s(kPeriod01m), minutes);
    // An empty target is not built at all, so each longer period starts with one bar. The first
    // minute will do, because its time is also the start of the first bar of every period.
    for (int p = 1; p < kPeriodCount; ++p) {
        const OHLCDataItem first = minutes.front();
        fill(x.s(p), {first});
    }
    x.g.aggregateAll();

    for (int p = 1; p < kPeriodCount; ++p) {
        SCOPED_TRACE(ohlcPeriods()[static_cast<size_t>(p)].code);
        // The map is sorted by bar start, so it can later be walked side by side with the series
        // from its oldest bar.
        std::map<int64_t, OHLCDataItem> expected;
        for (const OHLCDataItem& m : minutes) {
            const int64_t b = ohlcBarStart(p, m.time);
            auto it = expected.find(b);
            if (it == expected.end()) {
                // The first minute of a bar supplies the open and the starting high, low and
                // volumes. Only its time is moved to the calendar start, since after a gap the
                // minute may lie later in the bar.
                OHLCDataItem e = m;
                e.time = b;
                expected.emplace(b, e);
                continue;
            }
            OHLCDataItem& e = it->second;
            e.high = std::max(e.high, m.high);
            e.low = std::min(e.low, m.low);
            // The minutes come in time order, so the last one written here is the bar's close.
            e.close = m.close;
            e.volume += m.volume;
            e.rawVolume2 += m.rawVolume2;
        }
        const OHLCBuffer& got = *x.s(p).getBuffer();
        EXPECT_EQ(got.size(), static_cast<int>(expected.size()));
        // Goes on to the next period instead of ending the test, so one wrong period does not hide
        // the results of the others. It also keeps at() below from being asked for a position that
        // does not exist.
        if (got.size() != static_cast<int>(expected.size())) continue;
        int pos = got.oldest();
        for (const auto& e : expected) {
            const OHLCDataItem& g = got.at(pos++);
            EXPECT_EQ(g.time, e.second.time);
            EXPECT_DOUBLE_EQ(g.open, e.second.open);
            EXPECT_DOUBLE_EQ(g.high, e.second.high);
            EXPECT_DOUBLE_EQ(g.low, e.second.low);
            EXPECT_DOUBLE_EQ(g.close, e.second.close);
            // Volumes are sums, and the chain may add them in another order than the direct
            // grouping, so a tiny difference is allowed. Prices are picked from the minutes, not
            // summed, and are compared more strictly.
            EXPECT_NEAR(g.volume, e.second.volume, 1e-9);
            EXPECT_NEAR(g.rawVolume2, e.second.rawVolume2, 1e-9);
        }
    }
}

TEST(OHLCDataGroup, RateVolumeAndAssignApplyToAllThirteen) {
    OHLCDataGroup live("com.BTC0926"), loaded("com.BTC0926"), other("com.LTC0926");
    // Each series gets a bar with its own time, and only the loaded group is filled, so the live
    // one must take over all thirteen buffers to pass.
    for (int p = 0; p < kPeriodCount; ++p)
        fill(*loaded.get(p), {OHLCDataItem(p * kDay, 10, 10, 10, 10, 1, 2, 1.0, false)});
    live.assignFrom(loaded);
    // Applied after the takeover, so it works on the bars just received: 10 * 6.5 = 65 as the
    // close, and 2, the second volume, as the shown one.
    live.setRate(6.5);
    live.setVolumeKind(true);
    for (int p = 0; p < kPeriodCount; ++p) {
        // The buffers are still the same objects after the rate and the volume choice changed, so
        // both groups see the recomputed values.
        EXPECT_EQ(live.get(p)->getBuffer(), loaded.get(p)->getBuffer());
        EXPECT_DOUBLE_EQ(live.get(p)->getBuffer()->last().close, 65);
        EXPECT_DOUBLE_EQ(live.get(p)->getBuffer()->last().volume, 2);
        EXPECT_EQ(live.get(p)->changeKind, kOHLCReloaded);
    }
    // The coin key must match for the whole group, just as the full key must match for a single
    // series.
    EXPECT_THROW(live.assignFrom(other), Exception);
}

// Bar times come from the exchange: even absurd ones are aggregated without overflowing.
TEST(OHLCDataGroup, TimesAtTheEndsOfTheRangeAggregateWithoutOverflow) {
    Group x;
    // One time sits one minute below the largest 64-bit value, the other at half the range. Simply
    // adding a period's length or the time-zone shift to the late ones would overflow.
    const int64_t late = INT64_MAX - kMin, far = int64_t(1) << 62;
    fill(x.s(kPeriod01m), {bar(far - kMin, 1, 1, 1, 1, 1), bar(far, 1, 1, 1, 1, 1), bar(late, 2, 2, 2, 2, 1),
                           bar(INT64_MAX, 3, 3, 3, 3, 1)});
    // The targets start with the time of the oldest source bar, so each step has a bar to begin
    // from and must then work through the extreme times.
    for (int p = 1; p < kPeriodCount; ++p) fill(x.s(p), {bar(far - kMin, 1, 1, 1, 1, 1)});
    x.g.aggregateAll();
    // The time too large to round reaches the last step of the chain unchanged and is still the
    // newest bar there.
    EXPECT_EQ(x.s(kPeriod01w).getBuffer()->last().time, INT64_MAX);
    OHLCData low("cn.BTC.01m");
    // The first bar of a reload must be accepted whatever its time. A check that started from
    // INT64_MIN as the "previous" time and asked for a later one would drop this bar.
    fill(low, {bar(INT64_MIN, 1, 1, 1, 1, 1)});
    EXPECT_EQ(low.getBuffer()->last().time, INT64_MIN);
}
