/*
 * Reduces a pasted authenticator code to its digits and judges whether the edit's text can still
 * become a code, with attach() putting the typing and pasting rules on an edit.
 */
#include "app/login/TwoStepCode.h"

#include "core/StringUtil.h"

namespace TwoStepCode {

const wchar_t* const kNotACodeText = L"验证码是6位数字，请核对粘贴的内容";

namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }


class CodeInputRule : public IEditInputRule {
public:
    bool AcceptTyped(const CDuiString&, const CDuiString&, TCHAR ch) override { return isDigit(ch); }
    bool AcceptPasted(CDuiString& text) override {
        // "246 810" goes in as "246810"; " 24681 " has too few digits and goes in as "24681",
        // blanks trimmed.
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
        if (Velmor::Util::isWideBlank(c)) continue;
        if (!isDigit(c)) return std::wstring();
        digits.push_back(c);
    }
    return digits.size() == kDigits ? digits : std::wstring();
}

std::wstring trimmed(const std::wstring& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && Velmor::Util::isWideBlank(text[begin])) ++begin;
    while (end > begin && Velmor::Util::isWideBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

const wchar_t* refusalOf(const std::wstring& text) {
    // Seven digits are refused by length alone, while an empty text or "246" passes because typing
    // may go on.
    if (text.size() > kDigits) return kNotACodeText;
    for (wchar_t c : text)
        if (!isDigit(c)) return kNotACodeText;
    return nullptr;
}

void attach(CEditUI* edit) {
    if (edit) edit->SetInputRule(std::make_unique<CodeInputRule>());
}

}  // namespace TwoStepCode
