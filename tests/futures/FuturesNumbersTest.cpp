// Texts and roundings of the futures figures: directed rounding without binary noise, the
// text of a figure that is not known, and integer cuts that cannot overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "futures/FuturesNumbers.h"

using namespace Velmor::NData;

TEST(FuturesNumbers, Texts) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int decimals;
        Rounding rounding;
        bool strip;
        std::wstring text;
    };
    // Up and Down go towards plus and minus infinity, not away from or towards zero: -0.123456
    // down is -0.1235. Strip removes trailing zeros after the point, and a value that rounds to
    // zero loses its minus sign.
    const Case cases[] = {
        {0.1 + 0.2, 4, Rounding::Up, false, L"0.3000"},  // not 0.3001
        {0.30000001, 4, Rounding::Up, false, L"0.3001"},
        {0.29, 4, Rounding::Down, false, L"0.2900"},  // not 0.2899
        {450.121, 2, Rounding::Up, false, L"450.13"},
        {560.129, 2, Rounding::Down, false, L"560.12"},
        {-0.123456, 4, Rounding::Down, false, L"-0.1235"},
        {700, 2, Rounding::Nearest, true, L"700"},
        {712.30, 2, Rounding::Nearest, true, L"712.3"},
        {-0.00001, 4, Rounding::Nearest, false, L"0.0000"},
        {1e20, 2, Rounding::Up, false, L"100000000000000000000.00"},
        {inf, 2, Rounding::Nearest, false, L"--"},
        {-inf, 4, Rounding::Up, false, L"--"},
        {std::nan(""), 3, Rounding::Down, true, L"--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(figureText(c.value, c.decimals, c.rounding, c.strip), c.text);
    }
    // Truncating drops the further digits: rounding to nearest would give 1.2346 here.
    EXPECT_EQ(truncatedFigureText(1.23456789, 4), L"1.2345");
    EXPECT_EQ(truncatedFigureText(0.5, 4), L"0.5000");
    EXPECT_EQ(truncatedFigureText(std::nan(""), 4), L"--");
}

TEST(FuturesNumbers, RoundingsAndCuts) {
    EXPECT_DOUBLE_EQ(roundedDown4(0.123456), 0.1234);
    // Down is a floor for negative values too, so the result lies below the input; truncatedInt
    // below cuts towards zero instead.
    EXPECT_DOUBLE_EQ(roundedDown4(-0.123456), -0.1235);
    EXPECT_DOUBLE_EQ(roundedDown4(0.29), 0.29);
    EXPECT_TRUE(std::isnan(roundedDown4(std::nan(""))));
    EXPECT_DOUBLE_EQ(rounded8(1.0 / 550), 0.00181818);
    EXPECT_EQ(truncatedInt(20.9), 20);
    EXPECT_EQ(truncatedInt(-20.9), -20);
    // A whole number worked out in binary is that number, not the one below.
    EXPECT_EQ(truncatedInt(1.005 * 60000 / 100), 603);
    // The correction for binary noise works on both signs, yet must stay small: 602.9999 is still
    // cut to 602.
    EXPECT_EQ(truncatedInt(-(1.005 * 60000 / 100)), -603);
    EXPECT_EQ(truncatedInt(602.9999), 602);
    // 1e10 does not fit a 32-bit integer; such values, infinities and NaN give 0 instead of an
    // undefined conversion.
    for (double v : {1e10, -1e10, std::numeric_limits<double>::infinity(), std::nan("")}) EXPECT_EQ(truncatedInt(v), 0);
    EXPECT_FALSE(isPrice(0));
    // A divisor this close to zero counts as zero, while a negative one is accepted.
    EXPECT_FALSE(isDivisor(1e-13));
    EXPECT_TRUE(isDivisor(-2));
}
