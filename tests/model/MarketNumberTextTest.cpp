// Integer, fraction and padding texts of market rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/StringUtil.h"
#include "model/MarketNumberText.h"

using namespace Velmor::NData;

TEST(MarketNumberText, SinglePartFunctions) {
    EXPECT_EQ(integerPartText(2345.67), L"2345");
    EXPECT_EQ(integerPartText(0.5), L"0");
    EXPECT_EQ(fractionPartText(false, 2345.6, 2), L".60");
    EXPECT_EQ(fractionPartText(true, 1.5, 4), L".5");
    EXPECT_EQ(fractionPartText(true, 3.0, 4), L".");
    EXPECT_EQ(truncatedFractionText(1.23456, 4), L".2345");
    EXPECT_EQ(truncatedFractionText(2.5, 2), L".5");
    EXPECT_EQ(truncatedFractionText(3.0, 2), L".");
    EXPECT_EQ(formatTruncated(12.3456, 2), L"12.34");
    EXPECT_EQ(formatTruncated(12.345, 0), L"12.");
    EXPECT_EQ(formatTruncated(0.29, 2), L"0.29");  // the guard digits keep 0.28999... whole
    EXPECT_EQ(zeroPadding(0), L"");
    EXPECT_EQ(zeroPadding(-2), L"");
    EXPECT_EQ(zeroPadding(3), L"000");
    EXPECT_EQ(wideSubstring(L"abcdef", 2, 3), L"cde");
    EXPECT_EQ(wideSubstring(L"abcdef", 2, -1), L"cdef");
    EXPECT_EQ(wideSubstring(L"abc", 5, 1), L"");
}

TEST(MarketNumberText, AmountTriples) {
    struct {
        double v;
        const wchar_t *i, *f, *p;
    } cases[] = {
        {12.5, L"12", L".5", L"000"},
        {3, L"3", L".", L"0000"},
        {0.1234, L"0", L".1234", L""},
        {0.00004, L"0", L".", L"0000"},
        // A fraction that rounds up to a whole unit carries into the integer.
        {1.99996, L"2", L".", L"0000"},
        {9.99999, L"10", L".", L"0000"},
        {1.99994, L"1", L".9999", L""},
    };
    for (const auto& c : cases) {
        NumberTexts t = amountTexts(c.v);
        EXPECT_EQ(t.integer, c.i) << c.v;
        EXPECT_EQ(t.fraction, c.f) << c.v;
        EXPECT_EQ(t.padding, c.p) << c.v;
    }
    // A book row remakes its texts in the strings it has: each case after every other, so
    // that the strings shrink and grow (and a text of the general path is overwritten).
    NumberTexts kept;
    amountTextsInto(-123456.78, kept.integer, kept.fraction, kept.padding);
    for (const auto& before : cases) {
        for (const auto& c : cases) {
            amountTextsInto(before.v, kept.integer, kept.fraction, kept.padding);
            amountTextsInto(c.v, kept.integer, kept.fraction, kept.padding);
            EXPECT_EQ(kept.integer, c.i) << before.v << " then " << c.v;
            EXPECT_EQ(kept.fraction, c.f) << before.v << " then " << c.v;
            EXPECT_EQ(kept.padding, c.p) << before.v << " then " << c.v;
        }
    }
}

TEST(MarketNumberText, PricePairsCarryToo) {
    struct {
        double v;
        int d;
        const wchar_t *i, *f;
    } cases[] = {
        {2345.6, 2, L"2345", L".60"},
        {2345.999, 2, L"2346", L".00"},
        {0.0005, 3, L"0", L".001"},
        {7, 0, L"7", L"."},
        {99.96, 1, L"100", L".0"},
        {2.5, 0, L"2", L"."},
        {3.5, 0, L"3", L"."},
        {3.5000001, 0, L"4", L"."},
    };
    for (const auto& c : cases) {
        NumberTexts t = priceTexts(c.v, c.d);
        EXPECT_EQ(t.integer, c.i) << c.v;
        EXPECT_EQ(t.fraction, c.f) << c.v;
    }
}

// The texts of a row's amount and price are the parts of the number rounded at their
// decimals as a whole, for every price and amount a book shows: decimal values as the
// exchange sends them, binary ties, carries into the integer, and arbitrary bit patterns.
TEST(MarketNumberText, RowTextsArePartsOfTheRoundedNumber) {
    std::vector<double> values = {0.0, 0.5, 0.00005, 0.00015, 0.99995, 9.99995, 1.99996, 0.125, 2.5,
                                  4503599627370495.5, 1e15 + 0.25, 9.2e14, 9.2e18, 1e-300, 5e-324};
    uint64_t state = 0x2545f4914f6cdd1dull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 3000; ++i) {
        const uint64_t r = next();
        values.push_back(static_cast<double>(r % 100000000) / 100.0);
        values.push_back(static_cast<double>(r % 10000000000ull) / 10000.0);
        values.push_back(static_cast<double>(r % 100000) / 100000.0 + static_cast<double>(r % 7));
        values.push_back(std::ldexp(static_cast<double>(r % 4096) * 2 + 1, -static_cast<int>(r % 16) - 1));
        double bits;
        uint64_t pattern = next() & ~(1ull << 63);  // prices and amounts are not negative
        std::memcpy(&bits, &pattern, sizeof bits);
        if (std::isfinite(bits) && bits < 9e18) values.push_back(bits);
    }
    auto parts = [](const std::wstring& text) {
        const size_t point = text.find(L'.');
        return point == std::wstring::npos ? std::make_pair(text, std::wstring(L"."))
                                           : std::make_pair(text.substr(0, point), text.substr(point));
    };
    for (double v : values) {
        std::wstring whole;
        integerPartTextInto(v, whole);
        ASSERT_EQ(whole, Velmor::Util::doubleToWString(std::trunc(v), 0, false)) << v;
        const auto amount = parts(Velmor::Util::doubleToWString(v, 4, true));
        const NumberTexts a = amountTexts(v);
        ASSERT_EQ(a.integer, amount.first) << v;
        ASSERT_EQ(a.fraction, amount.second) << v;
        ASSERT_EQ(a.padding, std::wstring(static_cast<size_t>(AMOUNT_TEXT_WIDTH) - amount.second.size(), L'0')) << v;
        // Without decimals, a fraction of exactly one half rounds on its own (to even: down),
        // not with the integer's parity: PricePairsCarryToo holds those.
        for (int decimals = v - std::trunc(v) == 0.5 ? 1 : 0; decimals <= 8; ++decimals) {
            const auto price = parts(Velmor::Util::doubleToWString(v, decimals, false));
            const NumberTexts p = priceTexts(v, decimals);
            ASSERT_EQ(p.integer, price.first) << v << " " << decimals;
            ASSERT_EQ(p.fraction, price.second) << v << " " << decimals;
        }
    }
}

TEST(MarketNumberText, TruncatedTriples) {
    NumberTexts t = truncatedAmountTexts(2.5, 4);
    EXPECT_EQ(t.integer + t.fraction + t.padding, L"2.5000");
    t = truncatedAmountTexts(7.5, 2);
    EXPECT_EQ(t.integer + t.fraction + t.padding, L"7.5000");
    t = truncatedAmountTexts(7.129, 2);
    EXPECT_EQ(t.fraction, L".12");
    // Within a rounding error of the next unit: the unit is not lost.
    t = truncatedAmountTexts(1.99999999999, 4);
    EXPECT_EQ(t.integer, L"2");
    EXPECT_EQ(t.fraction, L".");
}

TEST(MarketNumberText, OutOfRangeValuesGiveTextNotUndefinedBehaviour) {
    EXPECT_EQ(integerPartText(std::numeric_limits<double>::infinity()), L"0");
    EXPECT_EQ(integerPartText(std::nan("")), L"0");
    EXPECT_EQ(integerPartText(1e20), L"100000000000000000000");
    EXPECT_EQ(amountTexts(1e20).fraction, L".");
}
