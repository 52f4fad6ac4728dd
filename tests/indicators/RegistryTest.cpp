// The indicator registry: reading keys, clamping and normal form, the factory, use counts of
// indicators and series on every path, and re-evaluation when a coin's K-line data changes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "indicators/IndicatorMap.h"
#include "model/OHLCData.h"
#include "model/OHLCDataMap.h"
#include "tests/indicators/TestSupport.h"

using namespace IndicatorTest;
using namespace Velmor::NData::Formula;
using Velmor::OS::Exception;

namespace {

// The registry over K-line series of its own, and the model's two ways of changing them.
struct Registry {
    Registry() : map(kLines), manager(map, kLines) {}

    // Every bar of the series replaced (a load or reload), then the coin's update told.
    void load(const std::string& seriesKey, const std::vector<Bar>& bars) {
        std::vector<OHLCDataItem> items;
        for (const Bar& b : bars) items.push_back(toItem(b, static_cast<int>(items.size())));
        kLines.get(seriesKey)->reload(items.data(), items.size());
        kLines.notifyUpdated(NamePath(seriesKey).getPrefix(1));
    }
    // A poll: the newest bar rewritten, `more` appended after it, then the update told.
    void poll(const std::string& seriesKey, const Bar& newest, const std::vector<Bar>& more = {}) {
        auto series = kLines.get(seriesKey);
        const int last = series->getBuffer()->end - 1;
        std::vector<OHLCDataItem> items = {toItem(newest, last)};
        for (const Bar& b : more) items.push_back(toItem(b, last + static_cast<int>(items.size())));
        series->mergeNewest(items.data(), items.size());
        kLines.notifyUpdated(NamePath(seriesKey).getPrefix(1));
    }
    int users(const char* coinKey) const { return kLines.getUsers(coinKey); }

    OHLCDataMap kLines;
    IndicatorMap map;
    IndicatorManager manager;
};

std::string added(Registry& r, std::string key) {
    r.map.addIndicator(key);
    return key;
}

// A formula node that notes, at each evaluation, which indicator it belongs to.
class NoteExpr : public CExpr {
public:
    NoteExpr(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {}
    double evaluate(int bar) override {
        log_.push_back(label_);
        return evaluationContext().getClose(bar);
    }
    void reset() override {}

private:
    std::vector<std::string>& log_;
    std::string label_;
};

}  // namespace

TEST(IndicatorKeys, ReadingNameAndValues) {
    struct {
        const char* key;
        const char* name;
        std::vector<int> values;
    } cases[] = {
        {"cn.BTC.15m.MACD(12:26:9)", "MACD", {12, 26, 9}},
        {"cn.BTC.15m.SAR", "SAR", {}},
        {"cn.BTC.15m.MACD()", "MACD", {}},
        {"cn.BTC.15m.MACD(12:26", "MACD", {}},       // no closing bracket
        {"cn.BTC.15m.MACD(12:26:)", "MACD", {12, 26}},  // a trailing ":" adds nothing
        {"cn.BTC.15m.MACD( 7:x:-3)", "MACD", {7, 0, -3}},
        {"cn.BTC.15m.MACD(:4)", "MACD", {0, 4}},
        {"cn.BTC.15m.MACD(+5z:12)", "MACD", {5, 12}},
        {"cn.BTC.15m.MA(99999999999999999999:-99999999999999999999)", "MA", {INT_MAX, INT_MIN}},
        {"cn..BTC.15m.MA(5)", "MA", {5}},            // empty parts are dropped
        {"cn.BTC.15m.MA(5)extra(7)", "MA", {5}},
    };
    for (const auto& c : cases) {
        IndicatorNamedObject key(c.key);
        EXPECT_EQ(key.getIndicatorName(), c.name) << c.key;
        EXPECT_EQ(key.getParameters(), c.values) << c.key;
    }
    EXPECT_THROW(IndicatorNamedObject(""), std::exception);
    // A key from a stored template that is too short is refused with a message naming it.
    try {
        IndicatorNamedObject("cn.BTC.15m");
        ADD_FAILURE() << "a key of three parts was read";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("\"cn.BTC.15m\""), std::string::npos) << e.what();
    }
}

TEST(IndicatorKeys, ClampingAndNormalForm) {
    struct {
        const char* part;
        const char* normal;
    } cases[] = {
        {"MACD", "MACD(12:26:9)"},          {"MACD(1:26)", "MACD(12:26:9)"},
        {"MACD(1:26:9)", "MACD(2:26:9)"},    {"MACD(500:26:9)", "MACD(200:26:9)"},
        {"MACD(12:26:9:4)", "MACD(12:26:9)"}, {"MACD(x:y:z)", "MACD(2:2:2)"},
        {"SAR(4)", "SAR"},                   {"SAR", "SAR"},
        {"HLC(1)", "HLC(2)"},                {"HLC(5000)", "HLC(1000)"},
        {"BOLL(1)", "BOLL(2)"},              {"BOLL(121)", "BOLL(120)"},
        {"KDJ(9:1:31)", "KDJ(9:2:30)"},      {"DMI(100:6)", "DMI(90:6)"},
        {"BRAR(1)", "BRAR(2)"},              {"EMV(14:61)", "EMV(14:60)"},
        {"StochRSI(2:14:3:3)", "StochRSI(3:14:3:3)"}, {"RSI(6:12:900)", "RSI(6:12:500)"},
        {"ROC(12:61)", "ROC(12:60)"},        {"BBI(3:6:12:200)", "BBI(3:6:12:100)"},
        {"VOLUME(0:0)", "VOLUME(0:0)"},      {"MA(0:-4:20:60)", "MA(0:0:20:60)"},
        {"PSY(101:0)", "PSY(100:2)"},         {"MA( 5:+10:20:60)", "MA(5:10:20:60)"},
    };
    for (const auto& c : cases) {
        auto indicator = IndicatorManager::createIndicator(IndicatorNamedObject(std::string("cn.BTC.15m.") + c.part));
        EXPECT_EQ(indicator->getKey(), std::string("cn.BTC.15m.") + c.normal) << c.part;
        // The values in force are the ones the key now names.
        const std::vector<int>& values = indicator->getParameters();
        for (int i = 0; i < indicator->getParameterCount(); ++i)
            EXPECT_EQ(indicator->getParameter(i)->value, values[static_cast<size_t>(i)]) << c.part;
    }
    EXPECT_THROW(IndicatorManager::createIndicator(IndicatorNamedObject("cn.BTC.15m.STOCHRSI")), Exception);
    EXPECT_THROW(IndicatorManager::createIndicator(IndicatorNamedObject("cn.BTC.15m.macd")), Exception);
}

TEST(IndicatorKeys, CheckKeySaysWhatIsWrong) {
    EXPECT_EQ(IndicatorManager::checkKey("cn.BTC.15m.MACD(1:2)"), "");
    EXPECT_NE(IndicatorManager::checkKey("cn.BTC.15m").find("fewer than four"), std::string::npos);
    EXPECT_NE(IndicatorManager::checkKey("cn.BTC.15m.FOO(1)").find("\"FOO\""), std::string::npos);
}

TEST(IndicatorMap, UseCountsOfIndicatorsAndSeries) {
    Registry r;
    const std::string key = added(r, "cn.BTC.15m.MACD(12:26:9)");
    EXPECT_EQ(key, "cn.BTC.15m.MACD(12:26:9)");
    auto first = r.map.getIndicator(key);
    EXPECT_EQ(added(r, "cn.BTC.15m.MACD(12:26:9)"), key);
    EXPECT_EQ(r.map.getIndicator(key), first);  // one indicator, two users
    EXPECT_EQ(r.map.getUseCount(key), 2);
    EXPECT_EQ(r.users("cn.BTC"), 2);

    r.map.removeIndicator(key);
    EXPECT_EQ(r.map.getIndicator(key), first);
    EXPECT_EQ(r.users("cn.BTC"), 1);
    r.map.removeIndicator(key);
    EXPECT_THROW(r.map.getIndicator(key), Exception);
    EXPECT_EQ(r.map.getUseCount(key), 0);
    EXPECT_EQ(r.users("cn.BTC"), 0);
    // Not added now, or never: nothing to release. Another user of the series keeps its use.
    r.kLines.acquire("cn.BTC.15m");
    r.map.removeIndicator(key);
    r.map.removeIndicator("cn.LTC.01m.MA(5:10:20:60)");
    EXPECT_EQ(r.users("cn.BTC"), 1);
    EXPECT_EQ(r.users("cn.LTC"), 0);
    EXPECT_TRUE(r.map.groups->containsKey("cn.BTC"));  // groups stay
}

TEST(IndicatorMap, DefaultsAndSharedKeys) {
    Registry r;
    const std::string key = added(r, "cn.BTC.15m.MACD");
    EXPECT_EQ(key, "cn.BTC.15m.MACD(12:26:9)");
    EXPECT_EQ(added(r, "cn.BTC.15m.MACD(12:26:9)"), key);
    EXPECT_EQ(r.map.getUseCount(key), 2);
    EXPECT_EQ(added(r, "cn.BTC.15m.MACD(1:26:9)"), "cn.BTC.15m.MACD(2:26:9)");
    EXPECT_EQ(added(r, "cn.BTC.15m.SAR(4)"), "cn.BTC.15m.SAR");
    EXPECT_EQ(r.map.groups->get("cn.BTC")->indicators->size(), 3);
}

TEST(IndicatorMap, RefusedKeysChangeNothing) {
    Registry r;
    struct {
        const char* key;
        bool stdException;  // else OS::Exception
    } cases[] = {
        {"cn.BTC.15m", true},
        {"", true},
        {"cn.BTC.15m.STOCHRSI", false},
        {"cn.BTC.99x.MA", false},  // no such period
        {"cn.BTC.15m.NONE", false},
    };
    for (const auto& c : cases) {
        std::string key = c.key;
        if (c.stdException)
            EXPECT_THROW(r.map.addIndicator(key), std::out_of_range) << c.key;
        else
            EXPECT_THROW(r.map.addIndicator(key), Exception) << c.key;
        EXPECT_EQ(key, c.key);
    }
    EXPECT_EQ(r.users("cn.BTC"), 0);
    EXPECT_EQ(r.map.useCounts.size(), 0);
    EXPECT_THROW(r.map.getIndicator("cn.BTC.15m.MACD(12:26:9)"), Exception);
    EXPECT_THROW(r.map.getIndicator("cn.BTC.15m"), std::out_of_range);
    EXPECT_THROW(r.map.removeIndicator("cn.BTC"), std::out_of_range);
}

TEST(IndicatorMap, ANewIndicatorIsEvaluatedAtOnce) {
    Registry r;
    r.kLines.acquire("cn.BTC.15m");
    r.load("cn.BTC.15m", closes({1, 2, 3, 4, 5, 6}));
    const std::string key = added(r, "cn.BTC.15m.MA(2:3:4:5)");
    EXPECT_EQ(valueAt(*r.map.getIndicator(key), 0, 5), 5.5);
}

TEST(IndicatorManager, UpdatesEveryIndicatorOfTheCoinInKeyOrder) {
    Registry r;
    added(r, "cn.BTC.15m.MA");
    added(r, "cn.LTC.15m.MA");
    std::vector<std::string> log;
    for (const char* key : {"cn.BTC.15m.B", "cn.BTC.01m.A", "cn.BTC.15m.A", "cn.LTC.15m.A", "cn.BTC.01d.C"}) {
        auto noting = std::make_shared<FormulaIndicator>(key);
        noting->addOutput(output(L"X", kLine, kAutoColor, std::make_shared<NoteExpr>(log, key)));
        const std::string coin = NamePath(key).getPrefix(1);
        r.map.groups->get(coin)->indicators->put(key, noting);
    }
    for (const char* series : {"cn.BTC.15m", "cn.BTC.01m", "cn.BTC.01d", "cn.LTC.15m"}) {
        r.kLines.acquire(series);
        r.kLines.get(series)->reload(std::vector<OHLCDataItem>{toItem({1, 1, 1, 1, 1}, 0)}.data(), 1);
    }
    r.kLines.notifyUpdated("cn.BTC");
    EXPECT_EQ(log, (std::vector<std::string>{"cn.BTC.01d.C", "cn.BTC.01m.A", "cn.BTC.15m.A", "cn.BTC.15m.B"}));
    log.clear();
    r.kLines.notifyUpdated("cn.XRP");  // no group: nothing
    EXPECT_TRUE(log.empty());
}

TEST(IndicatorManager, RewrittenLastBarAppendedBarAndReload) {
    Registry r;
    const std::string key = added(r, "cn.BTC.15m.MA(2:3:4:5)");
    auto ma = r.map.getIndicator(key);
    r.load("cn.BTC.15m", closes({10, 11, 12, 13}));
    EXPECT_DOUBLE_EQ(valueAt(*ma, 0, 3), 12.5);

    r.poll("cn.BTC.15m", {0, 0, 0, 33, 1});
    EXPECT_DOUBLE_EQ(valueAt(*ma, 0, 3), (12 + 33) / 2.0);

    r.poll("cn.BTC.15m", {0, 0, 0, 34, 1}, {{0, 0, 0, 40, 1}});
    EXPECT_DOUBLE_EQ(valueAt(*ma, 0, 3), (12 + 34) / 2.0);
    EXPECT_DOUBLE_EQ(valueAt(*ma, 0, 4), (34 + 40) / 2.0);

    // A reload replaces the bars; the indicator starts again over them.
    r.load("cn.BTC.15m", closes({1, 2, 3}));
    EXPECT_DOUBLE_EQ(valueAt(*ma, 0, 2), 2.5);
    EXPECT_DOUBLE_EQ(valueAt(*ma, 0, 0), 1);
    EXPECT_THROW(ma->getOutput(0)->evaluate(4), Exception);

    // A change the model says reaches further back than the newest computed bar is computed
    // from the oldest bar again.
    auto series = r.kLines.get("cn.BTC.15m");
    series->getBuffer()->at(0).close = 101;
    series->markChanged(kOHLCLastRewritten, 0);
    r.kLines.notifyUpdated("cn.BTC");
    EXPECT_DOUBLE_EQ(valueAt(*ma, 0, 1), (101 + 2) / 2.0);
}

TEST(IndicatorManager, EachKindOfChangeComputesOnlyTheBarsItReaches) {
    Registry r;
    added(r, "cn.BTC.15m.VOLUME");  // makes the coin's group and holds the series
    auto indicator = std::make_shared<FormulaIndicator>();
    auto recorder = std::make_shared<RecordingExpr>();
    indicator->addOutput(output(L"X", kLine, kAutoColor, recorder));
    r.map.groups->get("cn.BTC")->indicators->put("cn.BTC.15m.TEST", indicator);

    r.load("cn.BTC.15m", closes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(recorder->bars, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // The live bar rewritten: that bar alone.
    recorder->bars.clear();
    r.poll("cn.BTC.15m", {7, 7, 7, 7, 1});
    EXPECT_EQ(recorder->bars, (std::vector<int>{5}));
    EXPECT_EQ(valueAt(*indicator, 0, 5), 7);

    // A bar appended: the one that closed (its final values came with the poll) and the new one.
    recorder->bars.clear();
    r.poll("cn.BTC.15m", {7, 7, 7, 8, 1}, {{9, 9, 9, 9, 1}});
    EXPECT_EQ(recorder->bars, (std::vector<int>{5, 6}));
    EXPECT_EQ(valueAt(*indicator, 0, 5), 8);
    EXPECT_EQ(valueAt(*indicator, 0, 6), 9);

    // A reload: every bar again, and nothing of the bars that are gone.
    recorder->bars.clear();
    r.load("cn.BTC.15m", closes({4, 5, 6}));
    EXPECT_EQ(recorder->bars, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(valueAt(*indicator, 0, 0), 4);
    EXPECT_TRUE(std::isnan(valueAt(*indicator, 0, 5)));
}

TEST(IndicatorManager, AFailingIndicatorStopsNoOtherAndSaysWhyOnce) {
    Registry r;
    added(r, "cn.BTC.15m.MA(2:3:4:5)");
    added(r, "cn.BTC.15m.VOLUME");
    r.load("cn.BTC.15m", closes({1, 2, 3, 4, 5}));

    // An indicator that cannot compute bar 5 on, filed between the two.
    auto failing = std::make_shared<FormulaIndicator>();
    auto recorder = std::make_shared<RecordingExpr>();
    failing->addOutput(output(L"X", kLine, kAutoColor, recorder));
    r.map.groups->get("cn.BTC")->indicators->put("cn.BTC.15m.TEST", failing);
    r.kLines.notifyUpdated("cn.BTC");
    recorder->failAt = 5;

    ::testing::internal::CaptureStderr();
    r.poll("cn.BTC.15m", {5, 5, 5, 5, 1}, {{0, 0, 0, 6, 1}});
    r.poll("cn.BTC.15m", {6, 6, 6, 6, 1}, {{0, 0, 0, 7, 1}});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cn.BTC.15m.TEST"), std::string::npos) << said;
    EXPECT_EQ(said.find("cn.BTC.15m.TEST"), said.rfind("cn.BTC.15m.TEST")) << said;  // once
    EXPECT_TRUE(std::isnan(valueAt(*failing, 0, 6)));
    EXPECT_EQ(valueAt(*failing, 0, 4), 5);

    // The others went on.
    EXPECT_DOUBLE_EQ(valueAt(*r.map.getIndicator("cn.BTC.15m.MA(2:3:4:5)"), 0, 6), 6.5);
    EXPECT_DOUBLE_EQ(valueAt(*r.map.getIndicator("cn.BTC.15m.VOLUME(5:10)"), 0, 6), 1);

    // An exception of another kind does not reach the notifier either.
    recorder->foreign = true;
    EXPECT_NO_THROW(r.poll("cn.BTC.15m", {7, 7, 7, 7, 1}, {{0, 0, 0, 8, 1}}));
    EXPECT_DOUBLE_EQ(valueAt(*r.map.getIndicator("cn.BTC.15m.MA(2:3:4:5)"), 0, 7), 7.5);

    // Once it can compute again it is complete and a later failure is reported anew.
    recorder->failAt = -1;
    r.kLines.notifyUpdated("cn.BTC");
    EXPECT_EQ(valueAt(*failing, 0, 7), 8);
    recorder->failAt = 7;
    recorder->foreign = false;
    ::testing::internal::CaptureStderr();
    r.kLines.notifyUpdated("cn.BTC");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cn.BTC.15m.TEST"), std::string::npos);
}

TEST(IndicatorManager, UnsubscribesWhenDestroyed) {
    OHLCDataMap kLines;
    IndicatorMap map(kLines);
    {
        IndicatorManager manager(map, kLines);
        EXPECT_EQ(kLines.groupUpdated.size(), 1);
    }
    EXPECT_EQ(kLines.groupUpdated.size(), 0);
    kLines.notifyUpdated("cn.BTC");
}
