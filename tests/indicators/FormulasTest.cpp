// The 23 indicators against the same formulas computed independently over whole arrays
// (ReferenceIndicators), on 1,300 bars with flat, zero-volume, gap and spike stretches, both
// from scratch over the held bars and incrementally over the whole history; then the
// incremental path against full recomputations, and the indicators' own edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/indicators/ReferenceIndicators.h"
#include "tests/indicators/TestSupport.h"

using namespace IndicatorTest;

namespace {

std::string keyPart(const Defaults& d) {
    std::string part = d.name;
    if (d.params.empty()) return part;
    part += "(";
    for (size_t i = 0; i < d.params.size(); ++i) part += (i ? ":" : "") + std::to_string(d.params[i]);
    return part + ")";
}

// One indicator of each kind with its default parameters, not evaluated yet.
std::vector<std::shared_ptr<Indicator>> buildAll() {
    std::vector<std::shared_ptr<Indicator>> all;
    for (const Defaults& d : allIndicators())
        all.push_back(IndicatorManager::createIndicator(IndicatorNamedObject("cn.BTC.15m." + keyPart(d))));
    return all;
}

// Compares every output at bars [from, to) with the reference computed over the bars from
// `base` on; reports the first difference of each output.
void expectMatches(Indicator& indicator, const Expected& expected, int base, int from, int to) {
    ASSERT_EQ(indicator.getOutputCount(), static_cast<int>(expected.outputs.size()));
    for (int o = 0; o < indicator.getOutputCount(); ++o) {
        for (int bar = from; bar < to; ++bar) {
            const int k = bar - base;
            const double actual = valueAt(indicator, o, bar);
            const double want = k < expected.firstValid ? 0.0 : expected.outputs[static_cast<size_t>(o)][static_cast<size_t>(k)];
            if (!closeTo(actual, want)) {
                ADD_FAILURE() << indicator.getKey() << " output " << o << " bar " << bar << ": " << actual
                              << ", expected " << want;
                break;
            }
        }
    }
}

std::vector<Bar> slice(const std::vector<Bar>& bars, int from, int to) {
    return std::vector<Bar>(bars.begin() + from, bars.begin() + to);
}

}  // namespace

TEST(Formulas, FromScratchOverTheHeldBars) {
    const std::vector<Bar> bars = fixture();
    auto held = buffer(bars);
    const int oldest = held->oldest();
    ASSERT_EQ(oldest, 276);
    const std::vector<Bar> window = slice(bars, oldest, held->end);
    for (const Defaults& d : allIndicators()) {
        SCOPED_TRACE(d.name);
        auto indicator = evaluated(keyPart(d), held);
        const Expected expected = reference(d.name, d.params, window);
        EXPECT_EQ(indicator->context.firstValidBar, oldest + expected.firstValid);
        expectMatches(*indicator, expected, oldest, oldest, held->end);
    }
}

TEST(Formulas, IncrementallyOverTheWholeHistory) {
    // Bar after bar as the model delivers them: each new bar first arrives unfinished and is
    // then rewritten to its final values. After the ring wrapped, the values still carry the
    // history from the first bar on (OBV's level, the exponential averages).
    const std::vector<Bar> bars = fixture();
    std::vector<std::shared_ptr<Indicator>> indicators = buildAll();
    auto live = std::make_shared<OHLCDataBuffer>();
    for (const Bar& bar : bars) {
        append(*live, {bar.open, bar.open, bar.open, bar.open, 0});
        for (auto& i : indicators) i->evaluate(live);
        rewriteLast(*live, bar);
        for (auto& i : indicators) i->evaluate(live);
    }
    for (size_t n = 0; n < indicators.size(); ++n) {
        const Defaults& d = allIndicators()[n];
        SCOPED_TRACE(d.name);
        expectMatches(*indicators[n], reference(d.name, d.params, bars), 0, live->oldest(), live->end);
    }
}

TEST(Formulas, IncrementalEqualsFullRecomputationAfterEveryChange) {
    // 150 bars that run into the flat stretch and out of it, from a bar after which the close
    // rises (so the first valid bar of PSY counts a rise); each new bar arrives at its open
    // and is then rewritten. After every append and every rewrite, each indicator kept up to
    // date equals one computed afresh.
    const std::vector<Bar> all = fixture();
    int start = 260;
    while (all[static_cast<size_t>(start) + 1].close <= all[static_cast<size_t>(start)].close) ++start;
    const std::vector<Bar> bars = slice(all, start, start + 150);
    std::vector<std::shared_ptr<Indicator>> live = buildAll();
    auto series = std::make_shared<OHLCDataBuffer>();
    int step = 0;
    auto check = [&] {
        ++step;
        for (size_t n = 0; n < live.size(); ++n) {
            live[n]->evaluate(series);
            auto fresh = evaluated(keyPart(allIndicators()[n]), series);
            EXPECT_EQ(live[n]->context.firstValidBar, fresh->context.firstValidBar);
            for (int o = 0; o < fresh->getOutputCount(); ++o)
                for (int bar = series->oldest(); bar < series->end; ++bar)
                    if (!sameBits(valueAt(*live[n], o, bar), valueAt(*fresh, o, bar))) {
                        ADD_FAILURE() << allIndicators()[n].name << " step " << step << " output " << o << " bar " << bar
                                      << ": " << valueAt(*live[n], o, bar) << " vs " << valueAt(*fresh, o, bar);
                        return;
                    }
        }
    };
    for (const Bar& bar : bars) {
        append(*series, {bar.open, bar.open, bar.open, bar.open, bar.volume + 3});
        check();
        rewriteLast(*series, bar);
        check();
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(Formulas, NamesParametersAndOutputs) {
    struct {
        const char* part;
        const wchar_t* name;
        int parameters;
        std::vector<std::wstring> outputs;  // shown names after an evaluation
        std::vector<int> styles;
    } cases[] = {
        {"MA", L"MA", 4, {L"MA5", L"MA10", L"MA20", L"MA60"}, {1, 1, 1, 1}},
        {"EMA", L"EMA", 4, {L"EMA5", L"EMA10", L"EMA20", L"EMA60"}, {1, 1, 1, 1}},
        {"HLC", L"CLOSE", 1, {L"HIGH", L"LOW", L"CLOSE", L"MA60"}, {0, 0, 1, 1}},
        {"BOLL", L"BOLL", 1, {L"BOLL", L"UB", L"LB"}, {1, 1, 1}},
        {"MACD", L"MACD", 3, {L"DIF", L"DEA", L"MACD"}, {1, 1, 3}},
        {"DMA", L"DMA", 3, {L"DIF", L"DIFMA"}, {1, 1}},
        {"MTM", L"MTM", 2, {L"MTM", L"MTMMA"}, {1, 1}},
        {"KDJ", L"KDJ", 3, {L"K", L"D", L"J"}, {1, 1, 1}},
        {"DMI", L"DMI", 2, {L"PDI", L"MDI", L"ADX", L"ADXR"}, {1, 1, 1, 1}},
        {"BRAR", L"BRAR", 1, {L"BR", L"AR"}, {1, 1}},
        {"EMV", L"EMV", 2, {L"EMV", L"MAEMV"}, {1, 1}},
        {"RSI", L"RSI", 3, {L"RSI1", L"RSI2", L"RSI3"}, {1, 1, 1}},
        {"StochRSI", L"StochRSI", 4, {L"STOCHRSI", L"MA3"}, {1, 1}},
        {"WR", L"WR", 2, {L"WR1", L"WR2"}, {1, 1}},
        {"CCI", L"CCI", 1, {L"CCI"}, {1}},
        {"ROC", L"ROC", 2, {L"ROC", L"MAROC"}, {1, 1}},
        {"PSY", L"PSY", 2, {L"PSY", L"PSYMA"}, {1, 1}},
        {"TRIX", L"TRIX", 2, {L"TRIX", L"MATRIX"}, {1, 1}},
        {"VOLUME", L"VOLUME", 2, {L"VOLUME", L"MA5", L"MA10"}, {2, 1, 1}},
        {"OBV", L"OBV", 1, {L"OBV", L"MAOBV"}, {1, 1}},
        {"VR", L"VR", 2, {L"VR", L"MAVR"}, {1, 1}},
        {"SAR", L"SAR", 0, {L"SAR"}, {4}},
        {"BBI", L"BBI", 4, {L"BBI"}, {1}},
    };
    auto bars = buffer(closes({1, 2, 3}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        auto indicator = evaluated(c.part, bars);
        EXPECT_EQ(indicator->getName(), c.name);
        EXPECT_EQ(indicator->getParameterCount(), c.parameters);
        ASSERT_EQ(indicator->getOutputCount(), static_cast<int>(c.outputs.size()));
        for (int o = 0; o < indicator->getOutputCount(); ++o) {
            EXPECT_EQ(indicator->getOutput(o)->getName(), c.outputs[static_cast<size_t>(o)]);
            EXPECT_EQ(indicator->getOutput(o)->drawStyle, c.styles[static_cast<size_t>(o)]);
        }
        EXPECT_TRUE(indicator->isInstanceOf(Indicator::classId));
        EXPECT_TRUE(indicator->isInstanceOf(OHLCDataNamedObject::classId));
        EXPECT_NE(indicator->getClassId(), Indicator::classId);
    }
    // Fixed colours and texts that the views and the editor show.
    auto volume = evaluated("VOLUME", bars);
    EXPECT_EQ(volume->getOutput(0)->colorIndex, 36);
    EXPECT_EQ(volume->getOutput(1)->colorIndex, 5);
    EXPECT_EQ(volume->getOutput(2)->colorIndex, 6);
    EXPECT_EQ(evaluated("HLC", bars)->getOutput(2)->colorIndex, 5);
    auto ma = evaluated("MA", bars);
    EXPECT_EQ(ma->getParameter(1)->leadingText, L"K线的第二条");
    EXPECT_EQ(ma->getParameter(1)->trailingText, L"周期移动平均线");
    EXPECT_EQ(evaluated("BBI", bars)->getParameter(3)->leadingText, L"天数\uFF1A");
    EXPECT_TRUE(evaluated("CCI", bars)->getParameter(0)->trailingText.empty());
}

TEST(Formulas, EveryParameterWithItsRangeAndTexts) {
    struct Parameter {
        std::wstring name;
        int value, minimum, maximum;
        std::wstring leading, trailing;
    };
    const struct {
        const char* part;
        std::vector<Parameter> parameters;
    } cases[] = {
        {"MA",
         {{L"M1", 5, 0, 1000, L"K线的第一条", L"周期移动平均线"},
          {L"M2", 10, 0, 1000, L"K线的第二条", L"周期移动平均线"},
          {L"M3", 20, 0, 1000, L"K线的第三条", L"周期移动平均线"},
          {L"M4", 60, 0, 1000, L"K线的第四条", L"周期移动平均线"}}},
        {"EMA",
         {{L"M1", 5, 0, 1000, L"K线的第一条", L"周期指数移动平均线"},
          {L"M2", 10, 0, 1000, L"K线的第二条", L"周期指数移动平均线"},
          {L"M3", 20, 0, 1000, L"K线的第三条", L"周期指数移动平均线"},
          {L"M4", 60, 0, 1000, L"K线的第四条", L"周期指数移动平均线"}}},
        {"HLC",
         {{L"M1", 60, 2, 1000, L"", L""}}},
        {"BOLL",
         {{L"N", 20, 2, 120, L"", L"周期布林线"}}},
        {"MACD",
         {{L"SHORT", 12, 2, 200, L"", L"周期快速移动平均"},
          {L"LONG", 26, 2, 200, L"", L"周期慢速移动平均"},
          {L"MID", 9, 2, 200, L"", L"周期移动平均"}}},
        {"DMA",
         {{L"N1", 10, 2, 60, L"", L"周期快速移动平均"},
          {L"N2", 50, 2, 250, L"", L"周期慢速移动平均"},
          {L"M", 10, 2, 100, L"", L"周期移动平均"}}},
        {"MTM",
         {{L"N", 12, 2, 120, L"", L"周期动量线"},
          {L"M", 6, 2, 60, L"", L"周期移动平均"}}},
        {"KDJ",
         {{L"N", 9, 2, 90, L"周期数", L"周期"},
          {L"M1", 3, 2, 30, L"周期数", L"周期"},
          {L"M2", 3, 2, 30, L"周期数", L"周期"}}},
        {"DMI",
         {{L"N", 14, 2, 90, L"", L"周期DMI"},
          {L"MM", 6, 2, 60, L"", L"周期移动平均"}}},
        {"BRAR",
         {{L"N", 26, 2, 120, L"", L"周期情绪指标"}}},
        {"EMV",
         {{L"N", 14, 2, 90, L"", L"周期EMV"},
          {L"M", 9, 2, 60, L"", L"周期移动平均"}}},
        {"RSI",
         {{L"N1", 6, 2, 120, L"", L"周期相对强弱"},
          {L"N2", 12, 2, 250, L"", L"周期相对强弱"},
          {L"N3", 24, 2, 500, L"", L"周期相对强弱"}}},
        {"StochRSI",
         {{L"N", 14, 3, 100, L"", L""},
          {L"M", 14, 3, 100, L"", L""},
          {L"P1", 3, 2, 50, L"", L""},
          {L"P2", 3, 2, 50, L"", L""}}},
        {"WR",
         {{L"N", 10, 2, 100, L"", L"周期威廉指标"},
          {L"N1", 6, 2, 100, L"", L"周期威廉指标"}}},
        {"CCI",
         {{L"N", 14, 2, 100, L"", L""}}},
        {"ROC",
         {{L"N", 12, 2, 120, L"", L"周期变动率"},
          {L"M", 6, 2, 60, L"", L"周期移动平均"}}},
        {"PSY",
         {{L"N", 12, 2, 100, L"", L"周期心理线"},
          {L"M", 6, 2, 100, L"", L"周期移动平均"}}},
        {"TRIX",
         {{L"N", 12, 2, 100, L"", L"周期TRIX"},
          {L"M", 9, 2, 100, L"", L"周期移动平均"}}},
        {"VOLUME",
         {{L"M1", 5, 0, 1000, L"", L"周期移动平均"},
          {L"M2", 10, 0, 1000, L"", L"周期移动平均"}}},
        {"OBV",
         {{L"M", 30, 2, 100, L"", L"周期移动平均"}}},
        {"VR",
         {{L"N", 26, 2, 100, L"", L"周期成交量变异率"},
          {L"M", 6, 2, 100, L"", L"周期移动平均"}}},
        {"SAR",
         {}},
        {"BBI",
         {{L"M1", 3, 2, 100, L"天数\uFF1A", L"天"},
          {L"M2", 6, 2, 100, L"天数\uFF1A", L"天"},
          {L"M3", 12, 2, 100, L"天数\uFF1A", L"天"},
          {L"M4", 24, 2, 100, L"天数\uFF1A", L"天"}}},
    };
    ASSERT_EQ(sizeof cases / sizeof cases[0], allIndicators().size());
    auto bars = buffer(closes({1, 2, 3}));
    auto withEvery = [](const char* name, size_t count, int value) {
        std::string part = std::string(name) + "(";
        for (size_t i = 0; i < count; ++i) part += (i ? ":" : "") + std::to_string(value);
        return part + ")";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const size_t n = c.parameters.size();
        auto indicator = evaluated(c.part, bars);
        ASSERT_EQ(indicator->getParameterCount(), static_cast<int>(n));
        std::vector<int> lowest, highest, defaults;
        for (size_t i = 0; i < n; ++i) {
            const Parameter& want = c.parameters[i];
            const CParameterExpr& p = *indicator->getParameter(static_cast<int>(i));
            EXPECT_EQ(p.name, want.name);
            EXPECT_EQ(p.defaultValue, want.value);
            EXPECT_EQ(p.value, want.value);
            EXPECT_EQ(p.minValue, want.minimum);
            EXPECT_EQ(p.maxValue, want.maximum);
            EXPECT_EQ(p.leadingText, want.leading);
            EXPECT_EQ(p.trailingText, want.trailing);
            lowest.push_back(want.minimum);
            highest.push_back(want.maximum);
            defaults.push_back(want.value);
        }
        // Values below and above every range are clamped to it, one at a time.
        EXPECT_EQ(evaluated(withEvery(c.part, n, -5), bars)->getParameters(), n ? lowest : std::vector<int>());
        EXPECT_EQ(evaluated(withEvery(c.part, n, 99999), bars)->getParameters(), n ? highest : std::vector<int>());
        EXPECT_EQ(indicator->getParameters(), defaults);
        // The colours: automatic, but for the lines whose colour is fixed.
        for (int o = 0; o < indicator->getOutputCount(); ++o) {
            const int colour = indicator->getOutput(o)->colorIndex;
            const std::string name = c.part;
            if (name == "VOLUME") EXPECT_EQ(colour, (std::vector<int>{36, 5, 6})[static_cast<size_t>(o)]);
            else if (name == "HLC" && o == 2) EXPECT_EQ(colour, 5);
            else EXPECT_EQ(colour, -1) << "output " << o;
        }
    }
}

TEST(Formulas, FirstBarValues) {
    // At the first bar that completes every average starts at its input.
    const std::vector<Bar> bars = {{10, 12, 8, 11, 5}, {11, 13, 9, 12, 6}, {12, 14, 10, 10, 7}};
    auto series = buffer(bars);
    for (const char* part : {"MA", "EMA", "BOLL", "BBI"}) {
        auto indicator = evaluated(part, series);
        for (int o = 0; o < indicator->getOutputCount(); ++o) EXPECT_EQ(valueAt(*indicator, o, 0), 11) << part << o;
    }
    auto macd = evaluated("MACD", series);
    auto dma = evaluated("DMA", series);
    for (int o = 0; o < 3; ++o) EXPECT_EQ(valueAt(*macd, o, 0), 0);
    for (int o = 0; o < 2; ++o) EXPECT_EQ(valueAt(*dma, o, 0), 0);
    auto kdj = evaluated("KDJ", series);
    const double rsv = (11.0 - 8) / (12 - 8) * 100;
    for (int o = 0; o < 3; ++o) EXPECT_DOUBLE_EQ(valueAt(*kdj, o, 0), rsv);
    auto dmi = evaluated("DMI", series);  // first valid bar 1: ADXR = ADX there
    EXPECT_EQ(dmi->context.firstValidBar, 1);
    EXPECT_EQ(valueAt(*dmi, 3, 1), valueAt(*dmi, 2, 1));
    // MTM: twelve bars skipped, MTMMA equals MTM at the thirteenth.
    std::vector<double> c;
    for (int i = 0; i < 20; ++i) c.push_back(100 + i * i);
    auto mtm = evaluated("MTM", buffer(closes(c)));
    EXPECT_EQ(mtm->context.firstValidBar, 12);
    EXPECT_EQ(valueAt(*mtm, 0, 12), 144);
    EXPECT_EQ(valueAt(*mtm, 1, 12), 144);
    EXPECT_EQ(valueAt(*mtm, 0, 11), 0);
}

TEST(Formulas, FlatAndDegenerateMarkets) {
    const std::vector<Bar> flat = closes(std::vector<double>(40, 2400));
    struct {
        const char* part;
        std::vector<Bar> bars;
        int output;
        int bar;
        double expected;
    } cases[] = {
        // A close that never changed: 0 / 0 is 0, not 50.
        {"RSI", flat, 0, 39, 0},
        {"RSI", flat, 2, 39, 0},
        {"StochRSI", flat, 0, 39, 0},
        {"WR", flat, 0, 39, 0},
        {"CCI", flat, 0, 39, 0},
        {"ROC", flat, 0, 39, 0},
        {"TRIX", flat, 0, 39, 0},
        {"BBI", flat, 0, 39, 2400},
        {"KDJ", flat, 0, 39, 0},
        // Every close rose (100), none rose (0), and while fewer than N bars exist the
        // divisor stays N.
        {"PSY(4:2)", closes({1, 2, 3, 4, 5, 6}), 0, 5, 100},
        {"PSY(4:2)", closes({6, 5, 5, 4, 3, 2}), 0, 5, 0},
        {"PSY(4:2)", closes({1, 2, 3}), 0, 2, 50},
        // WR at the window's low is 100, at its high 0.
        {"WR(3:3)", {{5, 9, 5, 9, 1}, {5, 8, 4, 6, 1}, {5, 7, 3, 3, 1}}, 0, 2, 100},
        {"WR(3:3)", {{5, 9, 5, 9, 1}, {5, 8, 4, 6, 1}, {5, 10, 3, 10, 1}}, 0, 2, 0},
        // BR with no down side: the division rule's 1,000,000, times 100; AR with highs that
        // never exceed the opens: 0.
        {"BRAR(2)", {{5, 5, 5, 5, 1}, {5, 7, 6, 7, 1}, {7, 8, 7, 8, 1}}, 0, 2, 1e8},
        {"BRAR(2)", {{5, 5, 4, 5, 1}, {5, 5, 3, 4, 1}, {4, 4, 2, 3, 1}}, 1, 2, 0},
        // ... also once highs above the opens have left the window: 0 / 0, not a remainder
        // of the sliding sum divided by 0.
        {"BRAR(2)",
         {{0, 0, 0, 0, 1}, {0, 0.1, 0, 0, 1}, {0, 0.2, 0, 0, 1}, {0, 0.3, 0, 0, 1}, {0, 0, 0, 0, 1},
          {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}},
         1, 6, 0},
        // EMV: a bar without volume makes VOLUME 1,000,000 when the average is positive.
        {"ROC(2:2)", closes({0, 5, 5}), 0, 2, 1e8},
        {"ROC(2:2)", closes({0, 5, -5}), 0, 2, -1e8},
        // OBV: +volume on a rise, -volume on a fall, 0 when unchanged.
        {"OBV", {{1, 1, 1, 1, 7}, {2, 2, 2, 2, 5}, {1, 1, 1, 1, 3}, {1, 1, 1, 1, 9}}, 0, 1, 5},
        {"OBV", {{1, 1, 1, 1, 7}, {2, 2, 2, 2, 5}, {1, 1, 1, 1, 3}, {1, 1, 1, 1, 9}}, 0, 2, 2},
        {"OBV", {{1, 1, 1, 1, 7}, {2, 2, 2, 2, 5}, {1, 1, 1, 1, 3}, {1, 1, 1, 1, 9}}, 0, 3, 2},
        // VR: only rising volume, no volume at all, only unchanged bars with volume.
        {"VR(2:2)", {{1, 1, 1, 1, 1}, {2, 2, 2, 2, 4}, {3, 3, 3, 3, 4}}, 0, 2, 1e8},
        {"VR(2:2)", {{1, 1, 1, 1, 0}, {2, 2, 2, 2, 0}, {1, 1, 1, 1, 0}}, 0, 2, 0},
        {"VR(2:2)", {{1, 1, 1, 1, 3}, {1, 1, 1, 1, 4}, {1, 1, 1, 1, 4}}, 0, 2, 100},
    };
    for (const auto& c : cases) {
        auto indicator = evaluated(c.part, buffer(c.bars));
        EXPECT_TRUE(closeTo(valueAt(*indicator, c.output, c.bar), c.expected))
            << c.part << " output " << c.output << " bar " << c.bar << ": " << valueAt(*indicator, c.output, c.bar);
    }

    // EMV's VOLUME series at a bar without volume.
    std::vector<Bar> bars = {{5, 6, 4, 5, 10}, {5, 7, 4, 6, 10}, {6, 8, 5, 7, 0}};
    auto emv = evaluated("EMV", buffer(bars));
    EXPECT_EQ(emv->getAssignment(3)->evaluate(2), 1e6);
    bars = {{5, 6, 4, 5, 0}, {5, 7, 4, 6, 0}, {6, 8, 5, 7, 0}};
    emv = evaluated("EMV", buffer(bars));
    EXPECT_EQ(emv->getAssignment(3)->evaluate(2), 0);
}

TEST(Formulas, AZeroWindowSwitchesOneLineOff) {
    std::vector<double> c;
    for (int i = 0; i < 30; ++i) c.push_back(50 + (i % 5));
    auto bars = buffer(closes(c));
    auto ma = evaluated("MA(5:0:20:60)", bars);
    auto reference = evaluated("MA(5:10:20:60)", bars);
    for (int bar = 0; bar < 30; ++bar) {
        EXPECT_TRUE(std::isnan(valueAt(*ma, 1, bar)));
        for (int o : {0, 2, 3}) EXPECT_EQ(valueAt(*ma, o, bar), valueAt(*reference, o, bar));
    }
    auto volume = evaluated("VOLUME(0:10)", bars);
    EXPECT_EQ(volume->getKey(), "cn.BTC.15m.VOLUME(0:10)");
    EXPECT_EQ(valueAt(*volume, 0, 29), 1);
    EXPECT_TRUE(std::isnan(valueAt(*volume, 1, 29)));
    EXPECT_EQ(valueAt(*volume, 2, 29), 1);
}

TEST(Formulas, StochasticsOfAFlatMarketReadTheirFlatValue) {
    // The fixture's flat stretches follow moving bars. RSI is constant from a stretch's
    // second bar on, so once the RSI window and then the averaging window hold only such
    // bars, exact arithmetic reads 0 / 0 = 0; rounding of RSI's running averages must not
    // read as a stochastic anywhere in [0, 100] (or beyond it).
    const std::vector<Bar> bars = fixture();
    auto held = buffer(bars);
    struct {
        const char* part;
        int m, p1, p2;
    } cases[] = {{"StochRSI(9:6:5:5)", 6, 5, 5}, {"StochRSI", 14, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        auto indicator = evaluated(c.part, held);
        for (int o = 0; o < 2; ++o)
            for (int bar = held->oldest(); bar < held->end; ++bar) {
                const double v = valueAt(*indicator, o, bar);
                ASSERT_TRUE(v >= 0 && v <= 100) << "output " << o << " bar " << bar << ": " << v;
            }
        for (int start : {300, 1150}) {
            const int end = start + 80;
            const int flatStoch = start + c.m + c.p1 - 1;
            for (int bar = flatStoch; bar < end; ++bar) {
                ASSERT_EQ(valueAt(*indicator, 0, bar), 0) << "bar " << bar;
                if (bar >= flatStoch + c.p2 - 1) ASSERT_EQ(valueAt(*indicator, 1, bar), 0) << "bar " << bar;
            }
        }
    }

    // A close beyond its bar's range (a feed's fault) still reads at the range's ends.
    const std::vector<Bar> above = {{5, 9, 5, 9, 1}, {5, 8, 4, 6, 1}, {5, 7, 3, 12, 1}};
    const std::vector<Bar> below = {{5, 9, 5, 9, 1}, {5, 8, 4, 6, 1}, {5, 7, 3, 1, 1}};
    EXPECT_EQ(valueAt(*evaluated("WR(3:3)", buffer(above)), 0, 2), 0);
    EXPECT_EQ(valueAt(*evaluated("WR(3:3)", buffer(below)), 1, 2), 100);
    EXPECT_EQ(evaluated("KDJ(3:3:3)", buffer(above))->getAssignment(2)->evaluate(2), 100);
    EXPECT_EQ(evaluated("KDJ(3:3:3)", buffer(below))->getAssignment(2)->evaluate(2), 0);
}
