#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/StringUtil.h"

using namespace Velmor::Util;

namespace {

TEST(Encodings, Utf8RoundTripsThroughWideText) {
    // ASCII, two-, three- and four-byte sequences, and the largest code point.
    const std::string utf8 = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
    const std::wstring wide = {L'a', 0xE9, 0x4E2D, 0x1F600, 0x10FFFF};
    EXPECT_EQ(utf8ToWide(utf8), wide);
    EXPECT_EQ(ansiToWide(utf8.c_str()), wide);
    EXPECT_EQ(wideToAnsi(wide), utf8);
    EXPECT_EQ(wideToAnsi(wide.c_str()), utf8);
    EXPECT_EQ(ansiToUtf8(utf8), utf8);
    EXPECT_EQ(utf8ToAnsi(utf8.c_str()), utf8);
    EXPECT_EQ(utf8ToWide("\xE6\xAD\xA3\xE5\x9C\xA8"), L"\u6B63\u5728");
}

TEST(Encodings, InvalidUtf8IsAFailedConversion) {
    const std::vector<std::string> bad = {
        "\x80",                  // stray continuation byte
        "ab\xC3",                // cut-off two-byte sequence
        "\xE4\xB8",              // cut-off three-byte sequence
        "\xC0\xAF",              // overlong "/"
        "\xE0\x80\xAF",          // overlong, three bytes
        "\xED\xA0\x80",          // encoded surrogate U+D800
        "\xF4\x90\x80\x80",      // past U+10FFFF
        "\xF5\x80\x80\x80",      // lead byte past F4
        "\xC3\x28",              // lead without continuation
        "\xFF",
    };
    for (const std::string& s : bad) {
        EXPECT_EQ(utf8ToWide(s), L"") << testing::PrintToString(s);
        EXPECT_EQ(ansiToWide(s.c_str()), L"") << testing::PrintToString(s);
        EXPECT_EQ(ansiToUtf8(s), "") << testing::PrintToString(s);
        EXPECT_EQ(utf8ToAnsi(s.c_str()), "") << testing::PrintToString(s);
    }
}

TEST(Encodings, NullPointersEmptyTextsAndEmbeddedNuls) {
    EXPECT_EQ(ansiToWide(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(utf8ToWide(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(wideToAnsi(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(ansiToUtf8(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(utf8ToAnsi(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(utf8ToAnsi(""), "");
    EXPECT_EQ(ansiToWide(std::string()), L"");
    // Conversions stop at the first NUL, whatever follows it.
    EXPECT_EQ(ansiToWide(std::string("ab\0\xFF", 4)), L"ab");
    EXPECT_EQ(wideToAnsi(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(Encodings, WideCharactersThatAreNotUnicodeBecomeReplacementCharacters) {
    const std::wstring wide = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                               static_cast<wchar_t>(-1), L'b'};
    EXPECT_EQ(wideToAnsi(wide), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

// The same texts under a locale that knows no multi-byte characters ("C") and under one that
// writes a decimal comma (made by scripts/install-deps).
TEST(Encodings, DoNotDependOnTheCLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    for (const char* name : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        if (!std::setlocale(LC_ALL, name)) {
            ADD_FAILURE() << "the locale is missing: run scripts/install-deps";
            continue;
        }
        if (std::string(name) != "C") EXPECT_STREQ(std::localeconv()->decimal_point, ",");
        EXPECT_EQ(utf8ToWide("\xC3\xA9"), L"\u00E9");
        EXPECT_EQ(wideToAnsi(L"\u00E9"), "\xC3\xA9");
        EXPECT_EQ(doubleToString(1.5, 1, false), "1.5");
        EXPECT_EQ(doubleToWString(1234.5, 2, true), L"1234.5");
        EXPECT_EQ(doubleToWStringTruncated(-1.25, 1, false), L"-1.2");
        EXPECT_EQ(floorToWString2(0.5), L"0.50");
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Integers, DecimalTextsWithSign) {
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(-42), "-42");
    EXPECT_EQ(intToString(std::numeric_limits<int32_t>::min()), "-2147483648");
    EXPECT_EQ(intToWString(2147483647), L"2147483647");
    EXPECT_EQ(int64ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(int64ToWString(1500000000123LL), L"1500000000123");
}

struct FixedCase {
    double value;
    int precision;
    bool trim;
    const char* expected;
};

TEST(FixedPoint, DoubleToStringRoundsToNearestAndTrims) {
    const FixedCase cases[] = {
        {1.0, -1, false, "1.000000"},  // negative precision: six decimals
        {2.50, 4, true, "2.5"},
        {100.0, 2, true, "100"},
        {100.0, 0, true, "100"},       // no point: nothing removed
        {4000.5, 4, false, "4000.5000"},
        {12.0, 4, true, "12"},
        {0.125, 2, false, "0.12"},     // exact binary tie: to even, as printf
        {0.375, 2, false, "0.38"},
        {2.5, 0, false, "2"},
        {1.005, 2, false, "1.00"},     // 1.005 is slightly below in binary
        {-0.001, 2, false, "-0.00"},
        {-1.23456, 3, false, "-1.235"},
        {1e15, 2, false, "1000000000000000.00"},
        {0.1, 20, false, "0.10000000000000000555"},
        {100.5, 8, true, "100.5"},
        {3.0, 8, true, "3"},
        {0.0, 8, true, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doubleToString(c.value, c.precision, c.trim), c.expected)
            << c.value << " " << c.precision << " " << c.trim;
        EXPECT_EQ(doubleToWString(c.value, c.precision, c.trim), ansiToWide(c.expected));
    }
    // Non-finite values print as printf prints them and survive trimming.
    EXPECT_EQ(doubleToString(std::numeric_limits<double>::infinity(), 2, true), "inf");
    EXPECT_EQ(doubleToString(std::nan(""), 2, false), "nan");
    // A huge precision stays bounded instead of exhausting memory.
    EXPECT_LE(doubleToString(1.0, 1 << 30, false).size(), 1200u);
    // The longest texts, on either side of the precision up to which the text is written on
    // the stack: a sign, 309 digits, the point and the decimals, whole.
    for (int precision : {40, 41}) {
        const double lowest = std::numeric_limits<double>::lowest();
        EXPECT_EQ(doubleToString(lowest, precision, false).size(), 311u + precision);
        EXPECT_EQ(doubleToWString(lowest, precision, false).size(), 311u + precision);
        EXPECT_EQ(doubleToWString(lowest, precision, true).back(), L'8');
    }
}

// Prices and amounts take a short path in integers; every text must be the one the general
// conversion writes, at every precision it covers and on both sides of its limits.
TEST(FixedPoint, ShortTextsAreThoseOfTheGeneralConversion) {
    auto general = [](double value, int precision) {
        char buf[400];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision).ptr);
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.125,
                                  0.375,
                                  2.5,
                                  -2.5,
                                  1.005,
                                  0.00005,
                                  0.00015,
                                  0.99995,
                                  9.99995,
                                  1e-300,
                                  5e-324,
                                  0.5,
                                  1.5,
                                  4503599627370495.5,
                                  9007199254740993.0,
                                  9.2e18,
                                  9.3e18,
                                  1.8e19,
                                  std::ldexp(1.0, 63),
                                  std::ldexp(1.0, 63) - 1024,
                                  std::ldexp(1.0, 64),
                                  1e300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min()};
    // Decimal prices and amounts as the exchange sends them, ties at every scale, and
    // arbitrary bit patterns.
    uint64_t state = 0x9e3779b97f4a7c15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 4000; ++i) {
        const uint64_t r = next();
        values.push_back(static_cast<double>(r % 100000000) / 100.0);
        values.push_back(static_cast<double>(r % 1000000000000ull) / 10000.0);
        values.push_back(std::ldexp(static_cast<double>(r % 4096) * 2 + 1, -static_cast<int>(r % 20) - 1));
        double bits;
        const uint64_t pattern = next();
        std::memcpy(&bits, &pattern, sizeof bits);
        if (std::isfinite(bits)) values.push_back(bits);
        values.push_back(-values.back());
    }
    for (double v : values)
        for (int precision = 0; precision <= 20; ++precision)
            ASSERT_EQ(doubleToString(v, precision, false), general(v, precision)) << v << " " << precision;
}

struct WideCase {
    std::wstring (*fn)(double);
    const char* name;
    double value;
    const wchar_t* expected;
};

TEST(FixedPoint, FloorAndCeilAtFixedDecimals) {
    const WideCase cases[] = {
        // A product within a billionth of a whole number is that number: 0.29 * 100 is just
        // below 29, 0.28 * 10^4 just above 2800.
        {floorToWString2, "floor2", 0.29, L"0.29"},
        {floorToWString4, "floor4", 0.29, L"0.2900"},
        {ceilToWString4, "ceil4", 0.28, L"0.2800"},
        {ceilToWString2, "ceil2", 0.28, L"0.28"},
        {floorToWString2, "floor2", 0.2899, L"0.28"},
        {ceilToWString4, "ceil4", 0.28001, L"0.2801"},
        {ceilToWString4, "ceil4", 0.1 + 0.2, L"0.3000"},
        {floorToWString4, "floor4", 100000.3 - 100000.01, L"0.2900"},
        // Large values keep rounding down or up, not to nearest.
        {floorToWString4, "floor4", 60000.12349, L"60000.1234"},
        {ceilToWString4, "ceil4", 60000.12341, L"60000.1235"},
        {floorToWString2, "floor2", 5000000.999, L"5000000.99"},
        {ceilToWString2, "ceil2", 5000000.001, L"5000000.01"},
        {floorToWString2, "floor2", 0.5, L"0.50"},
        {floorToWString3, "floor3", 1.23456, L"1.234"},
        {floorToWString4, "floor4", -1.23456, L"-1.2346"},
        {floorToWString4, "floor4", 2.0, L"2.0000"},
        {floorToWString4, "floor4", 0.00001, L"0.0000"},
        {ceilToWString2, "ceil2", 0.281, L"0.29"},
        {ceilToWString1, "ceil1", 0.11, L"0.2"},
        {ceilToWString3, "ceil3", 1.0001, L"1.001"},
        {ceilToWString4, "ceil4", -0.00001, L"0.0000"},  // a zero result has no sign
        {ceilToWString4, "ceil4", 12.3, L"12.3000"},
        // Noise is a few units in the last place of the scaled value, no more: a value
        // distinctly below a cut floors below it, however near or large.
        {floorToWString4, "floor4", 0.4999999999975, L"0.4999"},
        {floorToWString2, "floor2", 829.08999999, L"829.08"},
        {floorToWString4, "floor4", 600000.12349999, L"600000.1234"},
        {floorToWString4, "floor4", 6000.12349999, L"6000.1234"},
        {floorToWString4, "floor4", 1999.99999999, L"1999.9999"},
        {floorToWString4, "floor4", 10 * 0.99999999, L"9.9999"},
        {ceilToWString4, "ceil4", 0.2000000000025, L"0.2001"},
        {floorToWString4, "floor4", 0.3 - 0.1, L"0.2000"},
        {ceilToWString2, "ceil2", 0.1 * 3, L"0.30"},
        // Beyond what a 64-bit integer holds: no overflow, the value is already whole.
        {floorToWString2, "floor2", 1e17, L"100000000000000000.00"},
        {ceilToWString2, "ceil2", -1e18, L"-1000000000000000000.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.value), c.expected) << c.name << " " << c.value;
}

// Every amount of whole ten-thousandths up to 10 converted at a price and a face value as the
// futures forms do: a product that is a whole number of contracts floors to that number, and
// one that is not floors below it.
TEST(FixedPoint, FloorOfAWorkedOutWholeNumberIsThatNumber) {
    const struct {
        int price;
        int face;
    } rates[] = {{60000, 100}, {4000, 10}, {250, 10}, {4000, 100}};
    for (const auto& r : rates) {
        int wrong = 0;
        for (int64_t n = 1; n <= 100000; ++n) {
            const double coins = static_cast<double>(n) / 10000.0;
            const double contracts = coins * r.price / r.face;
            const int64_t exact = n * r.price;  // contracts * face * 10^4
            const int64_t expected = exact / (static_cast<int64_t>(r.face) * 10000);
            if (directedWhole(contracts, 0, false) != static_cast<double>(expected)) ++wrong;
            if (floorToDecimals(coins, 4) != coins) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "at " << r.price << " with a face of " << r.face;
    }
}

// Exact decimal arithmetic for the sweeps below: a figure is a whole number of units of
// 10^-places, as the exchange writes it.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }
int64_t ceilDiv(int64_t a, int64_t b) { return a / b + (a % b != 0 && a > 0 ? 1 : 0); }
int64_t towardZeroDiv(int64_t a, int64_t b) { return a / b; }

std::string unitsText(int64_t units, int places) {
    const uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    uint64_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    std::string fraction = std::to_string(magnitude % scale);
    fraction.insert(0, static_cast<size_t>(places) - fraction.size(), '0');
    return (units < 0 ? "-" : "") + std::to_string(magnitude / scale) + (places ? "." + fraction : "");
}

std::wstring wideUnitsText(int64_t units, int places) {
    const std::string s = unitsText(units, places);
    return std::wstring(s.begin(), s.end());
}

// The double the text of the figure reads as (the nearest one).
double readUnits(int64_t units, int places) {
    const std::string s = unitsText(units, places);
    double out = 0;
    std::from_chars(s.data(), s.data() + s.size(), out);
    return out;
}

// Checks every floor, ceil and cut at 4 and 2 places of x, which stands for `units` of 10^-8,
// against the exact decimal; answers what read wrong.
std::string misreadings(double x, int64_t units) {
    std::string wrong;
    auto check = [&](const char* what, const std::wstring& got, int64_t expected, int places) {
        if (got != wideUnitsText(expected, places))
            wrong += std::string(what) + " read " + std::string(got.begin(), got.end()) + " for " +
                     unitsText(expected, places) + "; ";
    };
    check("floor4", floorToWString4(x), floorDiv(units, 10000), 4);
    check("ceil4", ceilToWString4(x), ceilDiv(units, 10000), 4);
    check("cut4", doubleToWStringTruncated(x, 4), towardZeroDiv(units, 10000), 4);
    check("floor2", floorToWString2(x), floorDiv(units, 1000000), 2);
    check("ceil2", ceilToWString2(x), ceilDiv(units, 1000000), 2);
    check("cut8", doubleToWStringTruncated(x, 8), units, 8);
    if (floorToDecimals(x, 4) != readUnits(floorDiv(units, 10000), 4)) wrong += "floorToDecimals4; ";
    if (directedWhole(x, 4, true) != static_cast<double>(ceilDiv(units, 10000))) wrong += "directedWhole4 up; ";
    return wrong;
}

// The figures the program works out from two of the exchange's: a sum or difference of two
// amounts of 8 (or 4) places is a decimal of 8 places, and whatever part of one operand the
// other cancels (up to 99% of it), every floor, ceil and cut reads it as that decimal: not a
// unit low where binary noise puts it a hair under a cut, not a unit high where it is truly
// one 10^-8 under. Operands up to 1.6e7, where each is held to under a fifth of 10^-8.
TEST(FixedPoint, SumsAndDifferencesReadAsTheDecimalTheyAre) {
    std::mt19937_64 random(20261215);
    int wrong = 0;
    std::string first;
    for (int i = 0; i < 30000; ++i) {
        // An operand of 10^-4 to 1.6e7, in units of 10^-8.
        const int decade = static_cast<int>(random() % 12);
        int64_t scale = 1;
        for (int d = 0; d < decade; ++d) scale *= 10;
        int64_t a = scale * 10000 + static_cast<int64_t>(random() % static_cast<uint64_t>(scale * 90000));
        if (a > 1600000000000000) a = 1600000000000000 - static_cast<int64_t>(random() % 1000000000000);
        const bool fourPlaces = random() % 2 == 0;
        if (fourPlaces) a = std::max<int64_t>(a / 10000, 1) * 10000;
        // The other cancels 0 to 99% of it; the result is a decimal of 4 places, or of 8.
        const int64_t cancelled = static_cast<int64_t>(static_cast<__int128>(a) * (random() % 9901) / 10000);
        int64_t result = a - cancelled;
        if (fourPlaces || random() % 2 == 0) result = result / 10000 * 10000;
        const int64_t b = a - result;
        const int sign = random() % 2 == 0 ? 1 : -1;
        // rights + unrealised, balance - margin: the same double either way.
        const double x = sign * readUnits(a, 8) - sign * readUnits(b, 8);
        const std::string misread = misreadings(x, sign * result);
        if (!misread.empty() && wrong++ == 0)
            first = unitsText(sign * a, 8) + " - " + unitsText(sign * b, 8) + ": " + misread;
    }
    EXPECT_EQ(wrong, 0) << "first: " << first;

    // Three figures that cancel to nothing (unrealised profits of three contracts, say) are
    // nothing: no sign, no last unit either way.
    const struct {
        int64_t a, b;
    } zeros[] = {{10000000, 20000000}, {1, 2}, {12345678, 87654321}, {99999999999, 1}, {31415926535, 27182818284}};
    for (const auto& z : zeros) {
        const double x = -readUnits(z.a, 8) - readUnits(z.b, 8) + readUnits(z.a + z.b, 8);
        EXPECT_EQ(misreadings(x, 0), "") << z.a << " " << z.b;
        EXPECT_EQ(misreadings(-x, 0), "") << z.a << " " << z.b;
    }
}

// Every figure of 8 places up to 1e8 that a double holds (one whose double is no neighbour's)
// floors, ceils and cuts as the decimal it is, also beyond 1.2e7 where one 10^-8 is only a few
// units in the last place of the double: a figure one 10^-8 under a cut reads under it.
TEST(FixedPoint, EightPlaceFiguresUpTo1e8ReadAsTheDecimalTheyAre) {
    std::mt19937_64 random(8);
    int wrong = 0, held = 0;
    std::string first;
    for (int i = 0; i < 20000; ++i) {
        // A cut of 4 places below 1e8: half of them from 1e7 up, where the doubles are coarse.
        const int64_t top = i % 2 ? 1000000000000 : 100000000000;
        const int64_t cut = i % 50 == 0 ? top - 1 - static_cast<int64_t>(random() % 3)
                                        : static_cast<int64_t>(random() % static_cast<uint64_t>(top));
        for (const int64_t offset : {-2, -1, 0, 1, 2, 9999}) {
            const int64_t units = cut * 10000 + offset;
            if (units < 0) continue;
            const double x = readUnits(units, 8);
            if (readUnits(units - 1, 8) == x || readUnits(units + 1, 8) == x) continue;
            ++held;
            for (const int sign : {1, -1}) {
                std::string misread = misreadings(sign * x, sign * units);
                if (floorToDecimals(sign * x, 8) != sign * x) misread += "floorToDecimals8; ";
                if (!misread.empty() && wrong++ == 0) first = unitsText(sign * units, 8) + ": " + misread;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "first: " << first;
    EXPECT_GT(held, 100000) << "most of the figures are held";
}

// The figures of the trader's screens that read a unit off.
TEST(FixedPoint, FiguresWorkedOutFromTwoFigures) {
    const WideCase cases[] = {
        {floorToWString4, "floor4", 5.5202 + -5.1645, L"0.3557"},  // cross equity: rights + unrealised
        {floorToWString4, "floor4", 6.5145 - 6.3551, L"0.1594"},   // fixed transferable
        {floorToWString4, "floor4", 0.0 + -0.1 + -0.2 + 0.3, L"0.0000"},  // fixed unrealised of three
        {ceilToWString4, "ceil4", 0.1 + 0.2 - 0.3, L"0.0000"},
        {floorToWString4, "floor4", 14000000.12349999, L"14000000.1234"},
        {floorToWString4, "floor4", 20000000.12349999, L"20000000.1234"},
        {floorToWString4, "floor4", 99999999.99999999, L"99999999.9999"},
        {ceilToWString4, "ceil4", 14000000.12340001, L"14000000.1235"},
        {floorToWString4, "floor4", -14000000.12340001, L"-14000000.1235"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.value), c.expected) << c.name << " " << c.value;
    // The most margin that can come out of 1612 contracts of 10 at 500, 10 times, with 3.4463 held.
    EXPECT_EQ(doubleToWStringTruncated(3.4463 - 1612.0 * 10 / (500.0 * 10), 4), L"0.2223");
    EXPECT_EQ(doubleToWStringTruncated(14000000.12349999, 4), L"14000000.1234");
    EXPECT_EQ(doubleToWStringTruncated(99999999.99999999, 4), L"99999999.9999");
    EXPECT_EQ(doubleToWStringTruncated(-20000000.12349999, 4), L"-20000000.1234");
    EXPECT_EQ(floorToDecimals(99999999.99999999, 4), 99999999.9999);
}

// An amount worked out as a quotient or product of the exchange's figures floors at its exact
// value, against whole numbers: a balance a few 10^-8 short of buying a 4-place amount buys
// the amount under it (the double of such a quotient lies within binary noise of the amount,
// so the floor of that double alone read it as the amount). Also through 8 places and the
// texts, as the order forms derive and then show it.
TEST(FixedPoint, QuotientsProductsAndSharesFloorAtTheirExactValue) {
    std::mt19937_64 random(58);
    int wrong = 0;
    std::string first;
    auto report = [&](const std::string& what) {
        if (wrong++ == 0) first = what;
    };
    for (int i = 0; i < 200000; ++i) {
        // A price of 2 or 4 places from 0.01 to 100000, in units of 10^-8.
        const uint64_t steps = i % 2 ? 10000000ull : 1000000000ull;
        const int64_t priceUnits = (i % 2 ? 1000000 : 10000) * (1 + static_cast<int64_t>(random() % steps));
        // A balance under 1e6: half of them 1 to 3 units short of paying a 4-place amount.
        int64_t balance = 1 + static_cast<int64_t>(random() % 100000000000000ull);
        if (i % 2 == 0) {
            const __int128 cost = static_cast<__int128>(balance / priceUnits + 1) * priceUnits;  // of 10^-12
            balance = static_cast<int64_t>(cost / 10000) - 1 - static_cast<int64_t>(random() % 3);
            if (balance <= 0) continue;
        }
        const double b = readUnits(balance, 8), p = readUnits(priceUnits, 8);
        const int64_t amount4 = static_cast<int64_t>(static_cast<__int128>(balance) * 10000 / priceUnits);
        const int64_t amount8 = static_cast<int64_t>(static_cast<__int128>(balance) * 100000000 / priceUnits);
        const std::string pair = unitsText(balance, 8) + " / " + unitsText(priceUnits, 8);
        if (floorMulDiv(b, 1, p, 4) != readUnits(amount4, 4)) report(pair + " at 4 places");
        if (floorMulDiv(b, 1, p, 8) != readUnits(amount8, 8)) report(pair + " at 8 places");
        if (floorToWString4(floorMulDiv(b, 1, p, 8)) != wideUnitsText(amount4, 4)) report(pair + " shown at 4");
        // What that amount costs at the price is never more than the balance.
        if (static_cast<__int128>(amount4) * priceUnits > static_cast<__int128>(balance) * 10000)
            report(pair + " costs more");

        // A product: coins of 8 places at the price, floored at 2 places.
        const int64_t coins = 1 + static_cast<int64_t>(random() % 10000000000ull);
        const int64_t money2 = static_cast<int64_t>(static_cast<__int128>(coins) * priceUnits / 100000000000000ll);
        if (floorMulDiv(readUnits(coins, 8), p, 1, 2) != readUnits(money2, 2))
            report(unitsText(coins, 8) + " * " + unitsText(priceUnits, 8) + " at 2 places");

        // A share of the balance in percent, at 8 places.
        const int percent = static_cast<int>(random() % 101);
        if (floorMulDiv(b, percent, 100, 8) != readUnits(balance * percent / 100, 8))
            report(unitsText(balance, 8) + " at " + std::to_string(percent) + "%");
    }
    EXPECT_EQ(wrong, 0) << "first: " << first;
}

TEST(FixedPoint, AQuotientAHairUnderACutFloorsUnderIt) {
    // The whole balance at 4000: 499.9999999999975 coins, of which 499.9999 can be paid.
    EXPECT_EQ(floorMulDiv(1999999.99999999, 1, 4000, 4), 499.9999);
    EXPECT_EQ(floorToWString4(floorMulDiv(1999999.99999999, 1, 4000, 8)), L"499.9999");
    EXPECT_EQ(floorMulDiv(1999999.99999999, 100, 100, 8), 1999999.99999999);
    EXPECT_EQ(floorMulDiv(2000000, 1, 4000, 4), 500);
    // Products 10^-12 under 40.1235 and 290 read under them.
    EXPECT_EQ(floorMulDiv(4012349999.9999, 0.00000001, 1, 4), 40.1234);
    EXPECT_EQ(floorMulDiv(28999999999.9999, 0.00000001, 1, 2), 289.99);
    EXPECT_EQ(floorMulDiv(4012350000, 0.00000001, 1, 4), 40.1235);
    // A divisor's digits beyond 8 places count up, a dividend's down.
    EXPECT_EQ(floorMulDiv(1, 1, 0.333333333333, 8), 2.99999994);
    EXPECT_EQ(floorMulDiv(0.9999999999, 1, 1, 4), 0.9999);
    // Outside what is worked out exactly, the floor of the double.
    EXPECT_EQ(floorMulDiv(-10, 1, 4, 4), -2.5);
    EXPECT_EQ(floorMulDiv(-1, 1, 3, 4), -0.3334);
    EXPECT_TRUE(std::isinf(floorMulDiv(1, 1, 0, 4)));
    EXPECT_TRUE(std::isnan(floorMulDiv(std::nan(""), 1, 1, 4)));
    EXPECT_EQ(floorMulDiv(1e300, 1e300, 1, 4), std::numeric_limits<double>::infinity());
    EXPECT_EQ(floorMulDiv(1e20, 1e20, 1, 0), 1e20 * 1e20);
}

// Where the exact floor holds and where it ends: figures of 8 places below 2^26 are read as
// themselves, a double with digits beyond 8 places from about 1.8e5 and any figure from 2^26
// are read as the decimal they lie nearest, which may be above them.
TEST(FixedPoint, AProductOrQuotientIsExactForFiguresBelow2To26AndReadsAboveBeyond) {
    // Just under 2^26 at 8 places, and a whole balance times a price of 8 places.
    EXPECT_EQ(doubleToWStringTruncated(floorMulDiv(67108863.99999999, 1, 1, 8), 8), L"67108863.99999999");
    EXPECT_EQ(floorMulDiv(67108863.99999999, 1, 3, 8), 22369621.33333333);
    EXPECT_EQ(floorMulDiv(170000.12345678, 0.00000003, 1, 8), 0.0051);
    // Beyond: a 9th place rounds up rather than down, and a figure above 2^26 is the shortest
    // text of its double, a unit of 10^-8 above it.
    EXPECT_EQ(floorMulDiv(200000.123456786, 1, 1, 8), 200000.12345679);
    EXPECT_GT(floorMulDiv(200000.123456786, 1, 1, 8), 200000.123456786);
    EXPECT_EQ(floorMulDiv(199.123456786, 1, 1, 8), 199.12345678) << "under 1.8e5 a 9th place still floors";
    EXPECT_EQ(doubleToWStringTruncated(floorMulDiv(167889827.65479012, 1, 1, 8), 8), L"167889827.65479013");
}

TEST(FixedPoint, TruncatedCutsTowardZero) {
    const struct {
        double value;
        int decimals;
        bool trim;
        std::wstring expected;
    } cases[] = {
        {1.23456, 2, false, L"1.23"},
        {-1.23456, 2, false, L"-1.23"},
        {0.0, 4, false, L"0.0000"},
        {-0.0, 2, false, L"0.00"},
        {-1e-20, 2, false, L"0.00"},
        {12.3456, 2, false, L"12.34"},
        {12.345, 0, false, L"12"},
        {12.999, 0, false, L"12"},
        {5.1, 4, true, L"5.1"},
        // Numbers read from text keep their digits, though the binary value lies just below
        // them and the product with 10^k just below a whole number.
        {0.29, 2, false, L"0.29"},
        {635397645.06, 2, false, L"635397645.06"},
        {12345678901.1234, 4, false, L"12345678901.1234"},
        {99999999999999.9, 1, false, L"99999999999999.9"},
        {-635397645.06, 2, false, L"-635397645.06"},
        // Figures worked out in binary keep the figure they are but for noise: a balance
        // of 0.3 less 0.1, a product of typed numbers.
        {0.3 - 0.1, 4, false, L"0.2000"},
        {-(0.3 - 0.1), 4, false, L"-0.2000"},
        {0.1 * 3, 2, false, L"0.30"},
        {1.005 * 60000 / 100, 0, false, L"603"},
        // A value just below a cut stays below it.
        {0.29 - 1e-12, 2, false, L"0.28"},
        {1e15 + 0.5, 4, false, L"1000000000000000.5000"},
        {5e-324, 2, false, L"0.00"},
        {123.456, -3, false, L"123.000000"},  // whole, printed with the default six
        // Not representable as a 64-bit integer at all: cut, not garbage.
        {1e20 + 0.5, 2, false, L"100000000000000000000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doubleToWStringTruncated(c.value, c.decimals, c.trim), c.expected)
            << c.value << " " << c.decimals;
    EXPECT_EQ(doubleToWStringTruncated(std::nan(""), 2), L"nan");
    // The largest double: all 309 digits, no point.
    const std::wstring largest = doubleToWStringTruncated(1.7976931348623157e308, 2, true);
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.rfind(L"17976931348623157", 0), 0u);
}

TEST(Texts, ReplaceAll) {
    EXPECT_EQ(replaceAll("a'b'", "'", "\xE2\x80"), "a\xE2\x80" "b\xE2\x80");
    // Restarts after each replacement: runs collapse completely.
    EXPECT_EQ(replaceAll("a\\\\\\\\\\b\\\\c", "\\\\", "\\"), "a\\b\\c");
    EXPECT_EQ(replaceAll("aaa", "aa", "a"), "a");
    EXPECT_EQ(replaceAll("xabcx", "abc", ""), "xx");
    EXPECT_EQ(replaceAll("aabb", "ab", ""), "");  // a replacement forms a new occurrence
    EXPECT_EQ(replaceAll("", "a", "b"), "");
    // Limits that would freeze: an empty `from`, or a `to` holding `from`.
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAll("it's", "'", "''"), "it''s");
    EXPECT_EQ(replaceAll("a'b'", "'", "'"), "a'b'");
    EXPECT_EQ(replaceAll(std::wstring(L"a/b//c"), std::wstring(L"/"), std::wstring(L"\\")),
              L"a\\b\\\\c");
    EXPECT_EQ(replaceAll(std::wstring(L"x"), std::wstring(L"x"), std::wstring(L"x")), L"x");
    EXPECT_EQ(replaceAll(std::wstring(L"x"), std::wstring(L"x"), std::wstring(L"xx")), L"xx");
}

TEST(Texts, SplitByDelimiter) {
    using V = std::vector<std::string>;
    EXPECT_EQ(splitByDelimiter("a,,b", ",", true), (V{"a", "b"}));
    EXPECT_EQ(splitByDelimiter("a,,b", ",", false, ""), (V{"a", "", "b"}));
    EXPECT_EQ(splitByDelimiter("a,,b", ",", false, "-"), (V{"a", "-", "b"}));
    EXPECT_EQ(splitByDelimiter("a;b,c", ",;"), (V{"a", "b", "c"}));
    // A cookie line ending in a TAB gives an empty last piece.
    EXPECT_EQ(splitByDelimiter("host\tTRUE\t", "\t", false, ""), (V{"host", "TRUE", ""}));
    EXPECT_EQ(splitByDelimiter(",a", ","), (V{"", "a"}));
    EXPECT_EQ(splitByDelimiter(",a,", ",", true), (V{"a"}));
    EXPECT_EQ(splitByDelimiter("abc", ","), (V{"abc"}));
    EXPECT_TRUE(splitByDelimiter("", ",").empty());
    EXPECT_TRUE(splitByDelimiter("abc", "").empty());
}

TEST(Texts, SplitIntoReadsLikeLines) {
    using V = std::vector<std::string>;
    V pieces{"kept"};
    splitInto("a.b.", '.', pieces);
    EXPECT_EQ(pieces, (V{"kept", "a", "b"}));
    pieces.clear();
    splitInto("a..b", '.', pieces);
    EXPECT_EQ(pieces, (V{"a", "", "b"}));
    pieces.clear();
    splitInto("", '.', pieces);
    EXPECT_TRUE(pieces.empty());
    splitInto(".", '.', pieces);
    EXPECT_EQ(pieces, (V{""}));
}

TEST(Texts, UrlEncodeKeepsOnlyLettersAndDigits) {
    EXPECT_EQ(urlEncode("a b-c"), "a%20b%2Dc");
    EXPECT_EQ(urlEncode("\xE4Z9"), "%E4Z9");
    EXPECT_EQ(urlEncode("_.~*"), "%5F%2E%7E%2A");
    EXPECT_EQ(urlEncode(std::string("\0\xFF", 2)), "%00%FF");
    EXPECT_EQ(urlEncode(""), "");
}

}  // namespace
