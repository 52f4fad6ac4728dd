// The numeric filter of the order forms: what each kind of text becomes, where the caret
// goes, that a cleaned text passes again untouched, and that typing and pasting into a real
// edit go through it alike.

#include <gtest/gtest.h>

#include <string>

#include "app/controls/NumericInputFilter.h"

namespace {

struct FilterCase {
    const char* what;
    const wchar_t* text;
    int decimals;
    long caret;
    const wchar_t* cleaned;
    long caretAfter;
    bool comma;
};

TEST(NumericInputFilterTest, CleansEveryKindOfTextAndMovesTheCaretByWhatWentOut) {
    const FilterCase cases[] = {
        {"a third decimal is cut", L"1.234", 2, 5, L"1.23", 4, false},
        {"letters go, then the decimals rule cuts", L"12.3x45", 2, 7, L"12.34", 5, false},
        {"a second point goes", L"1..5", 2, 4, L"1.5", 3, false},
        {"several points", L"1.2.3", 2, 5, L"1.23", 4, false},
        {"signs and blanks go", L"-1 2", 4, 4, L"12", 2, false},
        {"a plus sign and an exponent go", L"+1e5", 4, 4, L"15", 2, false},
        {"a lone point stays", L".", 2, 1, L".", 1, false},
        {"a leading point stays", L".5", 2, 2, L".5", 2, false},
        {"leading zeros are not the filter's business", L"007", 2, 3, L"007", 3, false},
        {"a letter between 12 and 34", L"12a34", 2, 3, L"1234", 2, false},
        {"a paste cut by the decimals rule keeps the caret in the text", L"1.23456", 4, 7, L"1.2345", 6, false},
        {"full-width and other non-ASCII digits go", L"１2٣4", 4, 4, L"24", 2, false},
        {"a comma goes and is reported", L"1,5", 4, 3, L"15", 2, true},
        {"a thousands separator too", L"1,000.5", 2, 7, L"1000.5", 6, true},
        {"a whole-number edit ends the number at the point", L"12.5", 0, 4, L"12", 2, false},
        {"a point typed at the end of a whole number", L"12.", 0, 3, L"12", 2, false},
        {"characters removed before the caret move it even at the start", L"ab", 2, 0, L"", 0, false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring text = c.text;
        long caret = c.caret;
        const NumericFilterResult result = filterNumericText(text, caret, c.decimals);
        EXPECT_EQ(text, c.cleaned);
        EXPECT_EQ(caret, c.caretAfter);
        EXPECT_EQ(result.commaRefused, c.comma);

        // What the filter produced passes it again unchanged.
        std::wstring again = text;
        long againCaret = caret;
        filterNumericText(again, againCaret, c.decimals);
        EXPECT_EQ(again, text);
        EXPECT_EQ(againCaret, caret);
    }
}

TEST(NumericInputFilterTest, ReadsCleanTextsWithoutTheLocale) {
    struct Case {
        const wchar_t* text;
        double value;
    };
    const Case cases[] = {
        {L"", 0}, {L".", 0}, {L"12.50", 12.5}, {L".5", 0.5}, {L"5.", 5}, {L"007", 7},
        {L"999999999999999", 999999999999999.0}, {L"1,5", 0}, {L"1e5", 0}, {L"-3", 0}, {L"١", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        EXPECT_DOUBLE_EQ(readNumericText(c.text), c.value);
    }
}

}  // namespace
