// The program's one reading of numbers in text: what the leading readers take (as stoi and
// strtod do in the C locale), what the whole-text readers refuse, and that a locale with a
// decimal comma changes nothing.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/NumberText.h"

using namespace Velmor::Util;

TEST(NumberTextTest, LeadingIntegers) {
    struct Case {
        const char* text;
        NumberRead read;
        int32_t value;
    };
    // The value column is compared only in rows marked Ok, so the 0 in the others is mere filler.
    // "\xa0" "5" is two literals because the hex escape would otherwise take the 5 as another
    // digit. "0x10" gives 0: reading stops at the x.
    const Case cases[] = {
        {"42", NumberRead::Ok, 42},           {"  -7abc", NumberRead::Ok, -7},
        {"\t+15", NumberRead::Ok, 15},        {"2147483647", NumberRead::Ok, 2147483647},
        {"-2147483648", NumberRead::Ok, INT32_MIN}, {"2147483648", NumberRead::OutOfRange, 0},
        {"", NumberRead::NoNumber, 0},        {"abc", NumberRead::NoNumber, 0},
        {"+-5", NumberRead::NoNumber, 0},     {"- 5", NumberRead::NoNumber, 0},
        {"\xa0" "5", NumberRead::NoNumber, 0}, {"0x10", NumberRead::Ok, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t v = 0;
        EXPECT_EQ(leadingInt32(c.text, v), c.read);
        if (c.read == NumberRead::Ok) EXPECT_EQ(v, c.value);
    }
    int32_t wide = 0;
    // Wide text follows the same rule: digits count up to the first other character, and a text
    // that starts with one has no number.
    EXPECT_EQ(leadingInt32(std::wstring(L" 12中"), wide), NumberRead::Ok);
    EXPECT_EQ(wide, 12);
    EXPECT_EQ(leadingInt32(std::wstring(L"中12"), wide), NumberRead::NoNumber);
    // What atoi gives, without its undefined behaviour past the range.
    EXPECT_EQ(leadingInt32Or0("  77 apples"), 77);
    // Past the range the result is clamped to the nearer end. The negative text is too long even
    // for 64 bits, so clamping after a plain 64-bit read would not be enough.
    EXPECT_EQ(leadingInt32Or0("99999999999"), INT32_MAX);
    EXPECT_EQ(leadingInt32Or0("-99999999999999999999999"), INT32_MIN);
    EXPECT_EQ(leadingInt32Or0("none"), 0);
}

TEST(NumberTextTest, DecimalsAndWholeTexts) {
    double d = 0;
    EXPECT_EQ(leadingDouble(" +2500.125x", d), NumberRead::Ok);
    EXPECT_DOUBLE_EQ(d, 2500.125);
    EXPECT_EQ(leadingDouble("1e3", d), NumberRead::Ok);
    EXPECT_DOUBLE_EQ(d, 1000);
    EXPECT_EQ(leadingDouble(".5", d), NumberRead::Ok);
    EXPECT_DOUBLE_EQ(d, 0.5);
    EXPECT_EQ(leadingDouble("1e999", d), NumberRead::OutOfRange);
    EXPECT_TRUE(std::isinf(d) && d > 0);
    EXPECT_EQ(leadingDouble("-1e999", d), NumberRead::OutOfRange);
    EXPECT_TRUE(std::isinf(d) && d < 0);
    // Below the range: zero, as strtod gives, however the digits are written.
    for (const char* tiny : {"1e-999", "-1e-999", "0.0001e-400", "123e-999"}) {
        SCOPED_TRACE(tiny);
        // Starting from 1 proves that the reader itself writes the zero, even though it reports
        // OutOfRange.
        d = 1;
        EXPECT_EQ(leadingDouble(tiny, d), NumberRead::OutOfRange);
        EXPECT_EQ(d, 0);
    }
    // The exponent alone does not decide: 0.01e400 is 1e398, still above the largest double, about
    // 1.8e308.
    EXPECT_EQ(leadingDouble("0.01e400", d), NumberRead::OutOfRange);
    EXPECT_TRUE(std::isinf(d) && d > 0);
    EXPECT_EQ(leadingDouble(",5", d), NumberRead::NoNumber);
    EXPECT_DOUBLE_EQ(leadingDoubleOr0("3.5 BTC"), 3.5);
    EXPECT_EQ(leadingDoubleOr0("inf"), 0);
    EXPECT_EQ(leadingDoubleOr0("price"), 0);

    int64_t i = 0;
    // This is 2^53 + 1, which no double holds; a reading that went through double would end in
    // 992.
    EXPECT_TRUE(wholeInt64("9007199254740993", i));
    EXPECT_EQ(i, 9007199254740993LL);
    EXPECT_TRUE(wholeInt64(" -3", i));
    EXPECT_FALSE(wholeInt64("12 ", i));
    EXPECT_FALSE(wholeInt64("12.5", i));
    EXPECT_FALSE(wholeInt64("", i));
    EXPECT_TRUE(wholeDouble("12.5", d));
    EXPECT_DOUBLE_EQ(d, 12.5);
    EXPECT_FALSE(wholeDouble("12.5%", d));
    EXPECT_FALSE(wholeDouble("1,5", d));
}

TEST(NumberTextTest, ADecimalCommaLocaleChangesNothing) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The copy is needed because a later setlocale call may overwrite the string that the query
    // returned.
    const std::string restore = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    double d = 0;
    EXPECT_TRUE(wholeDouble("1.5", d));
    EXPECT_DOUBLE_EQ(d, 1.5);
    EXPECT_FALSE(wholeDouble("1,5", d));
    EXPECT_DOUBLE_EQ(leadingDoubleOr0("6500.25"), 6500.25);
    // The locale belongs to the whole process, so it must be put back for later tests. The checks
    // above are EXPECTs, which do not return early, so a failed one still gets here.
    std::setlocale(LC_NUMERIC, restore.c_str());
}
