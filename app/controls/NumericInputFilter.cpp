#include "app/controls/NumericInputFilter.h"

#include <charconv>
#include <cmath>

const wchar_t* const kNumericCommaRefusedText = L"数字中不能使用逗号，小数请用小数点“.”";

NumericFilterResult filterNumericText(std::wstring& text, long& caret, int decimals) {
    NumericFilterResult result;
    bool point = false;
    int digitsAfterPoint = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            if (decimals > 0 && point && ++digitsAfterPoint == decimals) {
                text.erase(i + 1);
                break;
            }
            ++i;
        } else if (c == L'.' && !point && decimals > 0) {
            point = true;
            ++i;
        } else if (c == L'.' && !point) {
            // A whole-number edit: what follows the point is a fraction, not more digits of
            // the number.
            text.erase(i);
            break;
        } else {
            if (c == L',') result.commaRefused = true;
            text.erase(i, 1);
            if (caret > 0) --caret;
        }
    }
    const long length = static_cast<long>(text.size());
    if (caret > length) caret = length;
    return result;
}

NumericFilterResult filterNumericEdit(CEditUI* edit, int decimals) {
    if (!edit) return NumericFilterResult();
    long caret = 0;
    if (HWND native = edit->GetNativeEditHWND()) {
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
    edit->SetSel(caret, caret);
    result.rewritten = true;
    return result;
}

double readNumericText(const std::wstring& text) {
    // The filter leaves ASCII only; anything else is not a number here.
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
