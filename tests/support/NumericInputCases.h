#pragma once
// What a trader types or pastes into a numeric edit of an order form, with what the edit must
// then show: the same table for every form, so that each form's suite shows, through its real
// keys, paste and exchange, that no text becomes another number.

#include <string>
#include <utility>
#include <vector>

#include "chart/ui/NumericInputFilter.h"

namespace Velmor {
namespace Testing {

// A pasted text that is no number the edit can take: it stays as pasted, the form names the
// reason, and nothing goes out.
struct RefusedPaste {
    std::wstring text;
    std::wstring reason;
};

// Typed key by key: the keys that cannot belong to the number are refused where they are
// typed, and the edit shows what the others make.
struct TypedKeys {
    std::wstring keys;
    std::wstring shown;
};

// For an edit taking `decimals` places.
inline std::vector<RefusedPaste> refusedPastes(int decimals) {
    std::vector<RefusedPaste> cases = {
        {L"1e-1", kNumericNotANumberText},
        {L"5E-4", kNumericNotANumberText},
        {L"-0.5", kNumericNotANumberText},
        {L"1/2", kNumericNotANumberText},
        // More digits than a number the forms send can carry, and more characters than any
        // edit takes (a paste goes in whole).
        {L"12345678901234567", kNumericTooManyDigitsText},
        {std::wstring(299, L'0') + L"1", kNumericTooLongText},
    };
    if (decimals > 0)
        cases.push_back({L"0." + std::wstring(static_cast<std::size_t>(decimals) + 1, L'1'),
                         numericRefusalText(NumericRefusal::TooManyDecimals, decimals)});
    else
        cases.push_back({L"2.5", kNumericWholeNumberText});
    return cases;
}

// A text a form must refuse, typed key by key or pasted, with the reason the form gives.
struct RefusedEntry {
    std::wstring text;
    bool pasted;
    std::wstring reason;
};

// A decimal point typed with a Chinese input method ('。', '．'): let in at the key, kept and
// refused, where it was once dropped and "1。5" became 15.
inline std::vector<RefusedEntry> typedWidePoints() {
    return {{L"1\u30025", false, kNumericWidePointText}, {L"2\uFF0E5", false, kNumericWidePointText}};
}

// The form's own refused entries, the typed wide points, then every refused paste for
// `decimals` places.
inline std::vector<RefusedEntry> refusedEntries(std::vector<RefusedEntry> entries, int decimals) {
    for (RefusedEntry& r : typedWidePoints()) entries.push_back(std::move(r));
    for (RefusedPaste& r : refusedPastes(decimals)) entries.push_back({std::move(r.text), true, std::move(r.reason)});
    return entries;
}

inline std::vector<TypedKeys> typedKeys(int decimals) {
    std::vector<TypedKeys> cases = {{L"7e-+/ 8", L"78"}};
    if (decimals > 0)
        cases.push_back({L"3." + std::wstring(static_cast<std::size_t>(decimals) + 1, L'3'),
                         L"3." + std::wstring(static_cast<std::size_t>(decimals), L'3')});
    return cases;
}

// A number as a trader copies it, with blanks and a line end around it: it goes in as the
// number alone.
inline std::wstring copiedWithBlanks(const std::wstring& number) { return L" \t" + number + L"\r\n"; }

}  // namespace Testing
}  // namespace Velmor
