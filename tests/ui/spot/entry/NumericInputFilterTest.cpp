// The numeric filter of the order forms: what each kind of text becomes, where the caret
// goes, that a cleaned text passes again untouched, which separators are kept and refused,
// and what a refused text reads as.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/controls/NumericInputFilter.h"

namespace {

using R = NumericRefusal;

// caret is where the caret stands before the filter runs and caretAfter where it must stand
// afterwards, both counted in characters from the start. With "12a34" and the caret at 3, just
// behind the letter, one character before it goes out, so it ends at 2 in "1234".
struct FilterCase {
    const char* what;
    const wchar_t* text;
    int decimals;
    long caret;
    const wchar_t* cleaned;
    long caretAfter;
    NumericRefusal refusal;
};

TEST(NumericInputFilterTest, CleansEveryKindOfTextAndMovesTheCaretByWhatWentOut) {
    const FilterCase cases[] = {
        {"a third decimal is cut", L"1.234", 2, 5, L"1.23", 4, R::None},
        {"letters go, then the decimals rule cuts", L"12.3x45", 2, 7, L"12.34", 5, R::None},
        {"signs and blanks go", L"-1 2", 4, 4, L"12", 2, R::None},
        {"a plus sign and an exponent go", L"+1e5", 4, 4, L"15", 2, R::None},
        {"a lone point stays", L".", 2, 1, L".", 1, R::None},
        {"a leading point stays", L".5", 2, 2, L".5", 2, R::None},
        {"leading zeros are not the filter's business", L"007", 2, 3, L"007", 3, R::None},
        {"a letter between 12 and 34", L"12a34", 2, 3, L"1234", 2, R::None},
        {"a paste cut by the decimals rule keeps the caret in the text", L"1.23456", 4, 7, L"1.2345", 6, R::None},
        {"full-width and other non-ASCII digits go", L"１2٣4", 4, 4, L"24", 2, R::None},
        {"a whole number", L"25", 0, 2, L"25", 2, R::None},
        // A separator the edit cannot take stays where it was typed, and nothing is cut.
        {"a comma stays and is refused", L"1,5", 4, 3, L"1,5", 3, R::Comma},
        {"a thousands separator too", L"1,000.5", 2, 7, L"1,000.5", 7, R::Comma},
        {"a full-width comma too", L"0\uFF0C5", 4, 3, L"0\uFF0C5", 3, R::Comma},
        {"a comma after the last decimal", L"1.23,4", 2, 6, L"1.23,4", 6, R::Comma},
        {"a comma in a whole-number edit", L"1,5", 0, 3, L"1,5", 3, R::Comma},
        {"a second point stays and is refused", L"1.2.3", 2, 5, L"1.2.3", 5, R::SecondPoint},
        {"two points in a row", L"1..5", 2, 4, L"1..5", 4, R::SecondPoint},
        {"letters still go around a second point", L"1.2a.3", 2, 6, L"1.2.3", 5, R::SecondPoint},
        {"a point in a whole-number edit stays and is refused", L"2.5", 0, 3, L"2.5", 3, R::PointInWholeNumber},
        {"a point typed at the end of a whole number", L"12.", 0, 3, L"12.", 3, R::PointInWholeNumber},
        {"characters removed before the caret move it even at the start", L"ab", 2, 0, L"", 0, R::None},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The filter rewrites both the text and the caret in place, so each row works on its own
        // copies and the table stays constant.
        std::wstring text = c.text;
        long caret = c.caret;
        const NumericFilterResult result = filterNumericText(text, caret, c.decimals);
        EXPECT_EQ(text, c.cleaned);
        EXPECT_EQ(caret, c.caretAfter);
        EXPECT_EQ(result.refusal, c.refusal);
        // The refusal must also follow from the cleaned text alone, so that asking later about
        // what the edit holds gives the same answer as the filter gave.
        EXPECT_EQ(numericRefusalOf(text, c.decimals), c.refusal);

        // What the filter produced passes it again unchanged.
        std::wstring again = text;
        // The second pass starts from the caret the first one left. Refused texts are held to this
        // too: "1,5" must stay "1,5" with the caret at 3.
        long againCaret = caret;
        filterNumericText(again, againCaret, c.decimals);
        EXPECT_EQ(again, text);
        EXPECT_EQ(againCaret, caret);
    }
}

// Typed one key at a time, each key followed by the filter, as the edits run it: a separator
// the edit cannot take must not vanish and let the next digits join the number.
TEST(NumericInputFilterTest, TypedKeyByKeyNoSeparatorIsDroppedBeforeTheNextDigit) {
    // shown is the text after the last key, and refusal is the result of that last key's filter
    // run.
    struct Case {
        const wchar_t* keys;
        int decimals;
        const wchar_t* shown;
        NumericRefusal refusal;
    };
    const Case cases[] = {
        {L"0,5", 4, L"0,5", R::Comma},           {L"4100,5", 2, L"4100,5", R::Comma},
        {L"2.5", 0, L"2.5", R::PointInWholeNumber}, {L"1.2.3", 2, L"1.2.3", R::SecondPoint},
        {L"1.234", 2, L"1.23", R::None},         {L"4100.5", 2, L"4100.5", R::None},
    };
    for (const Case& c : cases) {
        // The keys here are plain ASCII, so narrowing them character by character keeps the trace
        // readable.
        SCOPED_TRACE(std::string(c.keys, c.keys + std::wcslen(c.keys)));
        std::wstring text;
        long caret = 0;
        NumericFilterResult last;
        for (const wchar_t* k = c.keys; *k; ++k) {
            // Each key goes in at the caret the filter left, not at the end of the text. In
            // "1.234" with two decimals the 4 makes the caret 5, then the cut brings back "1.23"
            // and caret 4.
            text.insert(static_cast<std::size_t>(caret), 1, *k);
            ++caret;
            // The text carries over from key to key, so a refused separator must still be there
            // when the next digit comes: "0," stays and then becomes "0,5", still refused as a
            // comma.
            last = filterNumericText(text, caret, c.decimals);
        }
        EXPECT_EQ(text, c.shown);
        EXPECT_EQ(last.refusal, c.refusal);
    }
}

TEST(NumericInputFilterTest, EachRefusalNamesItsSeparatorAndHasItsOwnMessage) {
    struct Case {
        const wchar_t* text;
        int decimals;
        NumericRefusal refusal;
        std::size_t at;
    };
    const Case cases[] = {
        {L"12,5.3", 2, R::Comma, 2},         {L"1.5,5", 2, R::Comma, 3},
        {L"12.5", 0, R::PointInWholeNumber, 2}, {L"1.2.3.4", 2, R::SecondPoint, 3},
    };
    for (const Case& c : cases) {
        // 99 lies beyond every text in the table, so a call that leaves the position unset fails
        // the comparison below.
        std::size_t at = 99;
        EXPECT_EQ(numericRefusalOf(c.text, c.decimals, &at), c.refusal);
        EXPECT_EQ(at, c.at);
    }
    // No refusal has no text at all, so a caller must check for null before building a string from
    // the result.
    EXPECT_EQ(numericRefusalText(R::None), nullptr);
    // Held as strings so that the comparisons below look at the characters and not at the
    // pointers.
    const std::wstring texts[] = {numericRefusalText(R::Comma), numericRefusalText(R::PointInWholeNumber),
                                  numericRefusalText(R::SecondPoint)};
    EXPECT_EQ(texts[0], kNumericCommaRefusedText);
    for (const std::wstring& t : texts) EXPECT_TRUE(isNumericRefusalText(t));
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_NE(texts[1], texts[2]);
    // An ordinary prompt must not be taken for a refusal.
    EXPECT_FALSE(isNumericRefusalText(L"请输入价格"));
}

// A text that is not a plain number reads as 0 as a whole, not as the digits before the odd
// character: "1,5" is not 1 and "1e5" is neither 1 nor 100000. Empty text and a lone point give 0
// as well, so a 0 does not tell a caller whether anything valid was entered.
TEST(NumericInputFilterTest, ReadsCleanTextsWithoutTheLocale) {
    struct Case {
        const wchar_t* text;
        double value;
    };
    // The fifteen-digit value lies below 2^53, so a double holds it exactly.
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
