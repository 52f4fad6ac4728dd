// Integer, fraction and padding texts of market rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    };
    for (const auto& c : cases) {
        NumberTexts t = priceTexts(c.v, c.d);
        EXPECT_EQ(t.integer, c.i) << c.v;
        EXPECT_EQ(t.fraction, c.f) << c.v;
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
