// The numeric rule of every numeric edit: which texts are refused and why (and where the caret
// goes for it), which typed keys get in, what a paste keeps, and what a text reads as.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/ui/NumericInputFilter.h"

namespace {

using R = NumericRefusal;

std::string narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += c < 0x80 ? static_cast<char>(c) : '?';
    return s;
}

// Nothing is taken out of a text or cut from it: what is not a plain number with the edit's
// places is refused as a whole, with the character concerned.
TEST(NumericInputFilterTest, JudgesEveryKindOfTextAndNamesTheCharacterConcerned) {
    struct Case {
        const wchar_t* text;
        int decimals;
        NumericRefusal refusal;
        std::size_t at;
    };
    const std::size_t none = 99;
    const Case cases[] = {
        {L"", 2, R::None, none},
        {L"1.23", 2, R::None, none},
        {L".", 2, R::None, none},
        {L".5", 2, R::None, none},
        {L"5.", 2, R::None, none},
        {L"007", 2, R::None, none},
        {L"25", 0, R::None, none},
        {L"0.12345678", 8, R::None, none},
        // What a paste brings that is no part of a plain number.
        {L"1e-1", 4, R::NotANumber, 1},
        {L"5E-4", 4, R::NotANumber, 1},
        {L"-0.5", 4, R::NotANumber, 0},
        {L"+1", 4, R::NotANumber, 0},
        {L"1/2", 4, R::NotANumber, 1},
        {L"12 000", 2, R::NotANumber, 2},
        {L"\uFF11" L"2", 4, R::NotANumber, 0},
        {L"1.2a", 2, R::NotANumber, 3},
        // More places than the edit takes: the last of them is named.
        {L"0.123456", 4, R::TooManyDecimals, 7},
        {L"1.234", 2, R::TooManyDecimals, 4},
        {L"0.00000000000001", 8, R::TooManyDecimals, 15},
        // Separators, a comma first: it is the likeliest slip.
        {L"1,5", 4, R::Comma, 1},
        {L"1,000.5", 2, R::Comma, 1},
        {L"0\uFF0C5", 4, R::Comma, 1},
        {L"-0,5", 4, R::Comma, 2},
        {L"1.5,5", 2, R::Comma, 3},
        // A point typed with a Chinese input method is no '.': named like the comma.
        {L"1\u30025", 4, R::WidePoint, 1},
        {L"2\uFF0E5", 2, R::WidePoint, 1},
        {L"3\uFF615", 2, R::WidePoint, 1},
        {L"1.5\u30025", 4, R::WidePoint, 3},
        {L"12\u3002", 0, R::WidePoint, 2},
        {L"2.5", 0, R::PointInWholeNumber, 1},
        {L"12.", 0, R::PointInWholeNumber, 2},
        {L"1.2.3", 2, R::SecondPoint, 3},
        {L"1..5", 2, R::SecondPoint, 2},
        {L"1.2.345", 2, R::SecondPoint, 3},
        // Fifteen significant digits at most: more do not survive being read into a double,
        // and no value above 999999999999999 is valid. Leading zeros and zeros ending the
        // decimals do not count; the first digit beyond is named.
        {L"123456789012345", 0, R::None, none},
        {L"999999999999999", 2, R::None, none},
        {L"000000000000000000001", 0, R::None, none},
        {L"123456789012345.000", 4, R::None, none},
        {L"0.00000001", 8, R::None, none},
        {L"1234567890123456", 0, R::TooManyDigits, 15},
        {L"1000000000000000", 2, R::TooManyDigits, 15},
        {L"12345678901234567", 4, R::TooManyDigits, 15},
        {L"123456789012345.01", 2, R::TooManyDigits, 16},
        {L"99999999.99999999", 8, R::TooManyDigits, 16},
        {L"0012345678.12345678", 8, R::TooManyDigits, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text) + " with " + std::to_string(c.decimals));
        std::size_t at = none;
        EXPECT_EQ(numericRefusalOf(c.text, c.decimals, &at), c.refusal);
        EXPECT_EQ(at, c.at);
        // Judging an edit leaves its text and caret as they are.
        CEditUI edit;
        edit.SetText(c.text);
        edit.SetSel(1, 1);
        const NumericFilterResult judged = filterNumericEdit(&edit, c.decimals);
        EXPECT_EQ(judged.refusal, c.refusal);
        EXPECT_EQ(edit.GetText(), c.text);
        EXPECT_EQ(edit.GetCaret(), std::min<long>(1, static_cast<long>(edit.GetText().size())));
        if (c.refusal == R::None) {
            EXPECT_EQ(judged.reason, nullptr);
        } else {
            ASSERT_NE(judged.reason, nullptr);
            EXPECT_TRUE(isNumericRefusalText(judged.reason));
            EXPECT_EQ(takeNumericEdit(&edit, c.decimals), 0) << "a refused text reads as no number";
        }
    }
}

// Past the edit's maximum a text is refused as too long (a paste goes in whole), after what
// its characters say: a comma in a long pasted number is the reason to name.
TEST(NumericInputFilterTest, ATextLongerThanItsEditTakesIsRefusedAfterWhatItSays) {
    struct Case {
        const wchar_t* text;
        int decimals;
        NumericRefusal refusal;
        std::size_t at;
    };
    const Case cases[] = {
        {L"123456", 0, R::None, 0},
        {L"1234567", 0, R::TooLong, 6},
        {L"0000034", 0, R::TooLong, 6},
        {L"0.00001", 8, R::TooLong, 6},
        {L"12,345,678", 2, R::Comma, 2},
        {L"1e-1000", 4, R::NotANumber, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        CEditUI edit;
        edit.SetMaxChar(6);
        edit.SetText(c.text);
        std::size_t at = 0;
        EXPECT_EQ(numericRefusalOf(&edit, c.decimals, &at), c.refusal);
        if (c.refusal != R::None) EXPECT_EQ(at, c.at);
        EXPECT_EQ(filterNumericEdit(&edit, c.decimals).refusal, c.refusal);
        EXPECT_EQ(edit.GetText(), c.text) << "judged, never cut";
        if (c.refusal != R::None) EXPECT_EQ(takeNumericEdit(&edit, c.decimals), 0);
    }
}

TEST(NumericInputFilterTest, EachRefusalHasItsOwnMessageAndTooManyDecimalsNamesThePlaces) {
    EXPECT_EQ(numericRefusalText(R::None, 2), nullptr);
    const std::wstring texts[] = {numericRefusalText(R::Comma, 2),          numericRefusalText(R::NotANumber, 2),
                                  numericRefusalText(R::PointInWholeNumber, 0), numericRefusalText(R::SecondPoint, 2),
                                  numericRefusalText(R::TooManyDecimals, 2), numericRefusalText(R::TooManyDecimals, 4),
                                  numericRefusalText(R::TooManyDigits, 2),   numericRefusalText(R::TooLong, 2),
                                  numericRefusalText(R::WidePoint, 2)};
    EXPECT_EQ(texts[0], kNumericCommaRefusedText);
    EXPECT_EQ(texts[1], kNumericNotANumberText);
    EXPECT_EQ(texts[6], kNumericTooManyDigitsText);
    EXPECT_EQ(texts[7], kNumericTooLongText);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_TRUE(isNumericRefusalText(texts[i]));
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(texts[i], texts[j]);
    }
    EXPECT_NE(texts[4].find(L'2'), std::wstring::npos);
    EXPECT_NE(texts[5].find(L'4'), std::wstring::npos);
    EXPECT_NE(std::wstring(numericRefusalText(R::TooManyDecimals, 8)).find(L'8'), std::wstring::npos);
    EXPECT_FALSE(isNumericRefusalText(L"请输入价格"));
}

// A key is judged by the text it would make: what can never belong to a number stays out, and
// so does a digit or a point that would put more places after the point than the edit takes,
// wherever the caret is ("1.23" never becomes "1.52"). Separators get in and are named.
TEST(NumericInputFilterTest, TypedKeysThatCannotBelongToTheNumberAreRefused) {
    struct Case {
        const wchar_t* before;
        long start, end;  // the selection the key replaces
        wchar_t key;
        int decimals;
        bool accepted;
    };
    const Case cases[] = {
        {L"1.23", 2, 2, L'5', 2, false},   {L"1.23", 4, 4, L'4', 2, false},  {L"1.23", 1, 1, L'5', 2, true},
        {L"1.23", 2, 4, L'5', 2, true},    {L"1.2", 3, 3, L'3', 2, true},    {L"1234", 1, 1, L'.', 2, false},
        {L"12", 1, 1, L'.', 2, true},      {L"", 0, 0, L'.', 4, true},       {L"", 0, 0, L'e', 4, false},
        {L"1", 1, 1, L'E', 4, false},      {L"", 0, 0, L'-', 4, false},      {L"", 0, 0, L'+', 4, false},
        {L"1", 1, 1, L'/', 4, false},      {L"1", 1, 1, L' ', 4, false},     {L"", 0, 0, L'\uFF11', 4, false},
        {L"12", 2, 2, L',', 2, true},      {L"12", 2, 2, L'\uFF0C', 2, true}, {L"1.2", 3, 3, L'.', 2, true},
        {L"12", 2, 2, L'.', 0, true},      {L"12", 2, 2, L'3', 0, true},
        // Wide points get in, to be named: dropped, "1。5" would become 15.
        {L"1", 1, 1, L'\u3002', 4, true}, {L"1", 1, 1, L'\uFF0E', 2, true}, {L"1", 1, 1, L'\uFF61', 0, true},
        // A pasted text with too many places stays refused; keys before its point still work,
        // keys that add a place do not.
        {L"0.123456", 0, 0, L'1', 4, true}, {L"0.123456", 8, 8, L'7', 4, false},
    };
    for (const Case& c : cases) {
        std::wstring after = c.before;
        after.replace(static_cast<std::size_t>(c.start), static_cast<std::size_t>(c.end - c.start), 1, c.key);
        SCOPED_TRACE(narrow(c.before) + " -> " + narrow(after));
        EXPECT_EQ(acceptsTypedNumberKey(c.before, after, c.key, c.decimals), c.accepted);
    }
}

TEST(NumericInputFilterTest, APasteLosesOnlyTheBlanksAndLineEndsAroundIt) {
    struct Case {
        const wchar_t* pasted;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {L" 12.5\r\n", L"12.5"}, {L"\t1e-1 ", L"1e-1"}, {L"\u00A0" L"0.5\u3000", L"0.5"},
        {L"1 000", L"1 000"},     {L"1\n5", L"1\n5"},    {L"-0.5", L"-0.5"},
        {L" \r\n", L""},          {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(trimPastedNumber(c.pasted), c.kept) << narrow(c.pasted);
}

TEST(NumericInputFilterTest, ReadsCleanTextsWithoutTheLocale) {
    struct Case {
        const wchar_t* text;
        double value;
    };
    const Case cases[] = {
        {L"", 0}, {L".", 0}, {L"12.50", 12.5}, {L".5", 0.5}, {L"5.", 5}, {L"007", 7},
        {L"999999999999999", 999999999999999.0}, {L"1,5", 0}, {L"1e5", 0}, {L"-3", 0}, {L"١", 0},
        {L"1.2.3", 0}, {L"0\uFF0C5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        EXPECT_DOUBLE_EQ(readNumericText(c.text), c.value);
    }
}

}  // namespace
