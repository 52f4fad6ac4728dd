#include "chart/ui/NumericInputFilter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "core/StringUtil.h"

const wchar_t* const kNumericCommaRefusedText = L"数字中不能使用逗号，小数请用小数点“.”";
// Short enough for the narrowest message line of the order forms (272 px wide windows).
const wchar_t* const kNumericWidePointText = L"小数点请用半角“.”，不能用“。”或“．”";
const wchar_t* const kNumericNotANumberText = L"只能输入数字和小数点“.”，请去掉其他字符";
const wchar_t* const kNumericWholeNumberText = L"此处只能输入整数，请去掉小数点“.”";
const wchar_t* const kNumericSecondPointText = L"数字中只能有一个小数点“.”";
const wchar_t* const kNumericTooManyDigitsText = L"数字太长，最多只能有15位数字";
const wchar_t* const kNumericTooLongText = L"输入的内容太长，超出了此处可输入的长度";

namespace {

// By the places the edit takes (1 to 8; the forms take at most 8).
const wchar_t* const kTooManyDecimalsTexts[] = {
    L"此处最多只能输入1位小数", L"此处最多只能输入2位小数", L"此处最多只能输入3位小数", L"此处最多只能输入4位小数",
    L"此处最多只能输入5位小数", L"此处最多只能输入6位小数", L"此处最多只能输入7位小数", L"此处最多只能输入8位小数",
};

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A full-width comma comes with a pasted Chinese text; it is as much a comma as ','.
bool isComma(wchar_t c) { return c == L',' || c == L'\uFF0C'; }

// The points a Chinese input method types for '.': ideographic, full-width and half-width
// ideographic full stops.
bool isWidePoint(wchar_t c) { return c == L'\u3002' || c == L'\uFF0E' || c == L'\uFF61'; }


// The index of the first significant digit beyond kNumericMaxDigits of a text of digits and
// at most one point, or npos: the digits from the first that is not 0 count, but for the zeros
// ending the decimals.
std::size_t digitBeyondMost(const std::wstring& text) {
    std::size_t counted = 0;
    bool started = false;
    bool decimals = false;
    std::size_t zeros = 0;  // zeros after the point since the last other digit: counted if one follows
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'.') {
            decimals = true;
        } else if (!started && c == L'0') {
            // A leading zero.
        } else if (decimals && c == L'0') {
            ++zeros;
        } else {
            started = true;
            // The zeros just before this digit lie at i - zeros on (they follow the point).
            if (counted + zeros + 1 > kNumericMaxDigits) return i - zeros + (kNumericMaxDigits - counted);
            counted += zeros + 1;
            zeros = 0;
        }
    }
    return std::wstring::npos;
}

// The digits that follow the first point, up to the first character that is no digit.
std::size_t decimalsOf(const std::wstring& text) {
    const std::size_t point = text.find(L'.');
    if (point == std::wstring::npos) return 0;
    std::size_t i = point + 1;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i - point - 1;
}

class NumericInputRule : public IEditInputRule {
public:
    explicit NumericInputRule(std::function<int()> decimals) : decimals_(std::move(decimals)) {}

    bool AcceptTyped(const CDuiString& before, const CDuiString& after, TCHAR ch) override {
        return acceptsTypedNumberKey(before, after, ch, decimals_ ? decimals_() : 0);
    }
    bool AcceptPasted(CDuiString& text) override {
        text = trimPastedNumber(text);
        // Blanks alone would only delete the selection.
        return !text.empty();
    }

private:
    std::function<int()> decimals_;
};

}  // namespace

const wchar_t* numericRefusalText(NumericRefusal refusal, int decimals) {
    switch (refusal) {
        case NumericRefusal::Comma: return kNumericCommaRefusedText;
        case NumericRefusal::WidePoint: return kNumericWidePointText;
        case NumericRefusal::NotANumber: return kNumericNotANumberText;
        case NumericRefusal::PointInWholeNumber: return kNumericWholeNumberText;
        case NumericRefusal::SecondPoint: return kNumericSecondPointText;
        case NumericRefusal::TooManyDecimals: {
            const int last = static_cast<int>(std::size(kTooManyDecimalsTexts));
            return kTooManyDecimalsTexts[std::clamp(decimals, 1, last) - 1];
        }
        case NumericRefusal::TooManyDigits: return kNumericTooManyDigitsText;
        case NumericRefusal::TooLong: return kNumericTooLongText;
        case NumericRefusal::None: break;
    }
    return nullptr;
}

bool isNumericRefusalText(const std::wstring& text) {
    for (const wchar_t* t : {kNumericCommaRefusedText, kNumericWidePointText, kNumericNotANumberText,
                             kNumericWholeNumberText, kNumericSecondPointText, kNumericTooManyDigitsText,
                             kNumericTooLongText})
        if (text == t) return true;
    return std::any_of(std::begin(kTooManyDecimalsTexts), std::end(kTooManyDecimalsTexts),
                       [&](const wchar_t* t) { return text == t; });
}

const wchar_t* numericMessageAfterChange(const wchar_t* reason, const std::wstring& shown) {
    if (reason) return reason;
    return isNumericRefusalText(shown) ? L"" : nullptr;
}

NumericRefusal numericRefusalOf(const std::wstring& text, int decimals, std::size_t* at) {
    // A comma or a wide point is named first: they are the likeliest slips, and their
    // messages say what to type.
    std::size_t foreign = std::wstring::npos;
    std::size_t firstPoint = std::wstring::npos;
    std::size_t secondPoint = std::wstring::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (isComma(c)) {
            if (at) *at = i;
            return NumericRefusal::Comma;
        }
        if (isWidePoint(c)) {
            if (at) *at = i;
            return NumericRefusal::WidePoint;
        }
        if (c == L'.') {
            if (firstPoint == std::wstring::npos)
                firstPoint = i;
            else if (secondPoint == std::wstring::npos)
                secondPoint = i;
        } else if (!isDigit(c) && foreign == std::wstring::npos) {
            foreign = i;
        }
    }
    if (foreign != std::wstring::npos) {
        if (at) *at = foreign;
        return NumericRefusal::NotANumber;
    }
    if (firstPoint != std::wstring::npos && decimals <= 0) {
        if (at) *at = firstPoint;
        return NumericRefusal::PointInWholeNumber;
    }
    if (secondPoint != std::wstring::npos) {
        if (at) *at = secondPoint;
        return NumericRefusal::SecondPoint;
    }
    const std::size_t places = decimalsOf(text);
    if (firstPoint != std::wstring::npos && places > static_cast<std::size_t>(decimals)) {
        if (at) *at = firstPoint + places;
        return NumericRefusal::TooManyDecimals;
    }
    const std::size_t beyond = digitBeyondMost(text);
    if (beyond != std::wstring::npos) {
        if (at) *at = beyond;
        return NumericRefusal::TooManyDigits;
    }
    return NumericRefusal::None;
}

NumericRefusal numericRefusalOf(CEditUI* edit, int decimals, std::size_t* at) {
    if (!edit) return NumericRefusal::None;
    const CDuiString text = edit->GetText();
    const NumericRefusal refusal = numericRefusalOf(text, decimals, at);
    if (refusal != NumericRefusal::None) return refusal;
    const std::size_t most = edit->GetMaxChar();
    if (text.size() <= most) return NumericRefusal::None;
    if (at) *at = most;
    return NumericRefusal::TooLong;
}

bool acceptsTypedNumberKey(const std::wstring& before, const std::wstring& after, wchar_t ch, int decimals) {
    if (!isDigit(ch) && ch != L'.' && !isComma(ch) && !isWidePoint(ch)) return false;
    // A point in a whole-number edit gets in and is named; digits have no places to exceed.
    if (decimals <= 0) return true;
    // A key may not add a place beyond the edit's; a pasted text that already has too many
    // stays refused, and keys elsewhere in it still work.
    const std::size_t allowed = std::max(static_cast<std::size_t>(decimals), decimalsOf(before));
    return decimalsOf(after) <= allowed;
}

std::wstring trimPastedNumber(const std::wstring& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && Velmor::Util::isWideBlank(text[begin])) ++begin;
    while (end > begin && Velmor::Util::isWideBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void attachNumericInput(CEditUI* edit, std::function<int()> decimals) {
    if (edit) edit->SetInputRule(std::make_unique<NumericInputRule>(std::move(decimals)));
}

void attachNumericInput(CEditUI* edit, int decimals) {
    attachNumericInput(edit, [decimals] { return decimals; });
}

NumericFilterResult filterNumericEdit(CEditUI* edit, int decimals) {
    NumericFilterResult result;
    if (!edit) return result;
    result.refusal = numericRefusalOf(edit, decimals);
    result.reason = numericRefusalText(result.refusal, decimals);
    return result;
}

double readNumericText(const std::wstring& text) {
    // Anything but ASCII is not a number here.
    std::string ascii;
    ascii.reserve(text.size());
    for (wchar_t c : text) {
        if (c > 0x7F) return 0;
        ascii.push_back(static_cast<char>(c));
    }
    double value = 0;
    const auto parsed = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value,
                                        std::chars_format::fixed);
    if (parsed.ec != std::errc() || parsed.ptr != ascii.data() + ascii.size() || !std::isfinite(value) ||
        value < 0)
        return 0;
    return value;
}

double readNumericEdit(CEditUI* edit) { return edit ? readNumericText(edit->GetText()) : 0; }

double takeNumericEdit(CEditUI* edit, int decimals, NumericRefusal* refusal) {
    const NumericFilterResult result = filterNumericEdit(edit, decimals);
    if (refusal) *refusal = result.refusal;
    // "2.5" in a whole-number edit, or "0.123456" in one of 4 places, reads as a number, but
    // not as one the edit can take.
    return result.refusal == NumericRefusal::None ? readNumericEdit(edit) : 0;
}

const wchar_t* refuseNumericEdit(CEditUI* edit, int decimals) {
    if (!edit) return nullptr;
    std::size_t at = 0;
    const NumericRefusal refusal = numericRefusalOf(edit, decimals, &at);
    if (refusal == NumericRefusal::None) return nullptr;
    edit->SetFocus();
    const long caret = static_cast<long>(at) + 1;
    edit->SetSel(caret, caret);
    return numericRefusalText(refusal, decimals);
}
