#include "app/login/TwoStepCode.h"

namespace TwoStepCode {

const wchar_t* const kNotACodeText = L"验证码是6位数字，请核对粘贴的内容";

namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The blanks a copied code may carry: between its groups (a space, a no-break, thin or other
// fixed-width space) or around it (line ends, tabs).
bool isBlank(wchar_t c) {
    switch (c) {
        case L' ': case L'\t': case L'\n': case L'\v': case L'\f': case L'\r':
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200B;
    }
}

class CodeInputRule : public IEditInputRule {
public:
    bool AcceptTyped(const CDuiString&, const CDuiString&, TCHAR ch) override { return isDigit(ch); }
    bool AcceptPasted(CDuiString& text) override {
        const std::wstring code = codeOfPasted(text);
        text = code.empty() ? trimmed(text) : code;
        // Blanks alone would only delete the selection.
        return !text.empty();
    }
};

}  // namespace

std::wstring codeOfPasted(const std::wstring& text) {
    std::wstring digits;
    for (wchar_t c : text) {
        if (isBlank(c)) continue;
        if (!isDigit(c)) return std::wstring();
        digits.push_back(c);
    }
    return digits.size() == kDigits ? digits : std::wstring();
}

std::wstring trimmed(const std::wstring& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

const wchar_t* refusalOf(const std::wstring& text) {
    if (text.size() > kDigits) return kNotACodeText;
    for (wchar_t c : text)
        if (!isDigit(c)) return kNotACodeText;
    return nullptr;
}

void attach(CEditUI* edit) {
    if (edit) edit->SetInputRule(std::make_unique<CodeInputRule>());
}

}  // namespace TwoStepCode
