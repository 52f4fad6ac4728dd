/*
 * Reduces the text of numeric edits to digits and separators and reads it as a double, refusing a
 * text whose separators do not fit instead of repairing it. filterNumericText and numericRefusalOf
 * work on plain strings, and the edit functions wrap them. takeNumericEdit cleans, judges and
 * reads in one call; refuseNumericEdit only judges the text as it stands and moves the focus.
 */
#include "app/controls/NumericInputFilter.h"

#include <charconv>
#include <cmath>

const wchar_t* const kNumericCommaRefusedText = L"数字中不能使用逗号，小数请用小数点“.”";
const wchar_t* const kNumericWholeNumberText = L"此处只能输入整数，请去掉小数点“.”";
const wchar_t* const kNumericSecondPointText = L"数字中只能有一个小数点“.”";

namespace {

// Only ASCII digits count, because readNumericText gives 0 for a text with any character above
// 0x7F.
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A full-width comma comes with a pasted Chinese text; it is as much a comma as ','.
bool isComma(wchar_t c) { return c == L',' || c == L'\uFF0C'; }

}  // namespace

const wchar_t* numericRefusalText(NumericRefusal refusal) {
    switch (refusal) {
        case NumericRefusal::Comma: return kNumericCommaRefusedText;
        case NumericRefusal::PointInWholeNumber: return kNumericWholeNumberText;
        case NumericRefusal::SecondPoint: return kNumericSecondPointText;
        case NumericRefusal::None: break;
    }
    return nullptr;
}

// The comparison is by content, not by pointer, so a copy of the text read back from a control
// matches too.
bool isNumericRefusalText(const std::wstring& text) {
    return text == kNumericCommaRefusedText || text == kNumericWholeNumberText || text == kNumericSecondPointText;
}

const wchar_t* numericMessageAfterChange(const wchar_t* reason, const std::wstring& shown) {
    if (reason) return reason;
    return isNumericRefusalText(shown) ? L"" : nullptr;
}

NumericRefusal numericRefusalOf(const std::wstring& text, int decimals, std::size_t* at) {
    // A comma is named first: it is the likeliest slip, and its message says what to type.
    std::size_t firstPoint = std::wstring::npos;
    std::size_t secondPoint = std::wstring::npos;
    // The scan runs to the end even after two points, since a later comma outranks them: "1.2,3"
    // is refused for the comma at index 3. "1.2.3" is refused at index 3 with two decimals, but at
    // index 1 with none, where the first point is already too many.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isComma(text[i])) {
            if (at) *at = i;
            return NumericRefusal::Comma;
        }
        if (text[i] != L'.') continue;
        if (firstPoint == std::wstring::npos)
            firstPoint = i;
        else if (secondPoint == std::wstring::npos)
            secondPoint = i;
    }
    if (firstPoint != std::wstring::npos && decimals <= 0) {
        if (at) *at = firstPoint;
        return NumericRefusal::PointInWholeNumber;
    }
    if (secondPoint != std::wstring::npos) {
        if (at) *at = secondPoint;
        return NumericRefusal::SecondPoint;
    }
    return NumericRefusal::None;
}

NumericFilterResult filterNumericText(std::wstring& text, long& caret, int decimals) {
    NumericFilterResult result;
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (isDigit(c) || c == L'.' || isComma(c)) {
            ++i;
            continue;
        }
        // The index stays where it is after an erase, because the next character has moved into
        // that place.
        text.erase(i, 1);
        if (caret > 0) --caret;
    }
    result.refusal = numericRefusalOf(text, decimals);
    // A refused text is not cut: trimming "1.23.4" to two decimals would drop the second point and
    // pass it off as 1.23.
    if (result.refusal == NumericRefusal::None && decimals > 0) {
        // Only digits follow the one point now: what lies beyond the decimals is cut.
        const std::size_t point = text.find(L'.');
        // With two decimals, "1.2345" has 6 - 1 - 1 = 4 digits after the point, so it is erased
        // from index 4 and leaves "1.23".
        if (point != std::wstring::npos && text.size() - point - 1 > static_cast<std::size_t>(decimals))
            text.erase(point + 1 + static_cast<std::size_t>(decimals));
    }
    const long length = static_cast<long>(text.size());
    if (caret > length) caret = length;
    return result;
}

NumericFilterResult filterNumericEdit(CEditUI* edit, int decimals) {
    if (!edit) return NumericFilterResult();
    long caret = 0;
    if (HWND native = edit->GetNativeEditHWND()) {
        // The high word is the end of the selection, so a selected range counts as a caret at its
        // end.
        caret = HIWORD(static_cast<DWORD>(::SendMessageW(native, EM_GETSEL, 0, 0)));
    } else {
        long start = 0;
        edit->GetSel(start, caret);
    }
    std::wstring text = edit->GetText();
    const std::size_t before = text.size();
    NumericFilterResult result = filterNumericText(text, caret, decimals);
    // Only characters are ever taken out, so an unchanged length is an unchanged text.
    if (text.size() == before) return result;
    edit->SetText(text.c_str());
    // Set after the text, because the caret is a position in the cleaned text.
    edit->SetSel(caret, caret);
    result.rewritten = true;
    return result;
}

// The result 0 stands both for a typed zero and for no number, so a caller cannot tell the two
// apart from the value alone.
double readNumericText(const std::wstring& text) {
    // The filter leaves ASCII only; anything else is not a number here.
    std::string ascii;
    ascii.reserve(text.size());
    for (wchar_t c : text) {
        if (c > 0x7F) return 0;
        ascii.push_back(static_cast<char>(c));
    }
    double value = 0;
    // The whole text must be consumed: parsing "1.2.3" stops at the second point, which gives 0.
    // The fixed format takes no exponent, so "1e5" stops at the e and gives 0 as well. An empty
    // text fails with an error code.
    const auto parsed = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value,
                                        std::chars_format::fixed);
    if (parsed.ec != std::errc() || parsed.ptr != ascii.data() + ascii.size() || !std::isfinite(value) ||
        value < 0)
        return 0;
    return value;
}

double readNumericEdit(CEditUI* edit) { return edit ? readNumericText(edit->GetText()) : 0; }

// A null edit gives 0 with the refusal None.
double takeNumericEdit(CEditUI* edit, int decimals, NumericRefusal* refusal) {
    const NumericFilterResult result = filterNumericEdit(edit, decimals);
    if (refusal) *refusal = result.refusal;
    // "2.5" in a whole-number edit reads as a number, but not as one the edit can take.
    return result.refusal == NumericRefusal::None ? readNumericEdit(edit) : 0;
}

const wchar_t* refuseNumericEdit(CEditUI* edit, int decimals) {
    if (!edit) return nullptr;
    std::size_t at = 0;
    const NumericRefusal refusal = numericRefusalOf(edit->GetText(), decimals, &at);
    if (refusal == NumericRefusal::None) return nullptr;
    edit->SetFocus();
    // The index is that of the separator itself, so one more puts the caret behind it: in "12,5"
    // the comma is at 2 and the caret goes to 3.
    const long caret = static_cast<long>(at) + 1;
    edit->SetSel(caret, caret);
    return numericRefusalText(refusal);
}
