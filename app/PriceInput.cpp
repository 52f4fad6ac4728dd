#include "app/PriceInput.h"

#include <cwctype>
#include <locale>
#include <sstream>
#include <string>

namespace {

bool keyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

bool isDigitKey(WPARAM key) { return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9); }

bool isPlainDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

bool isPriceKeyBlocked(CControlUI* control, UINT message, WPARAM key) {
    if (message != WM_KEYDOWN && message != WM_KEYUP) return false;
    if (isDigitKey(key)) return keyHeld(VK_SHIFT);
    switch (key) {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_BACK:
        case VK_MENU:
        case VK_DELETE:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_TAB:
        case VK_HOME:
        case VK_END:
            return false;
        case VK_OEM_PERIOD:
        case VK_DECIMAL:
            return control && control->GetText().find(L'.') != std::wstring::npos;
        default:
            return true;
    }
}

std::wstring cleanPriceText(const std::wstring& text, int decimals, long caret, long* removedBefore) {
    std::wstring out;
    out.reserve(text.size());
    long removed = 0;
    bool seenPoint = false;
    int digitsAfterPoint = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        bool keep = false;
        if (isPlainDigit(c)) {
            keep = !seenPoint || digitsAfterPoint < decimals;
            if (keep && seenPoint) ++digitsAfterPoint;
        } else if (c == L'.') {
            keep = decimals > 0 && !seenPoint;
            seenPoint = seenPoint || keep;
        } else if (c == L',' || std::iswspace(c)) {
            // Left for the reader to refuse: dropping it would change the number.
            keep = true;
        }
        if (keep)
            out += c;
        else if (static_cast<long>(i) < caret)
            ++removed;
    }
    if (removedBefore) *removedBefore = removed;
    return out;
}

void cleanPriceEdit(CEditUI* edit, int decimals) {
    if (!edit) return;
    const std::wstring text = edit->GetText();
    long removed = 0;
    const std::wstring clean = cleanPriceText(text, decimals, edit->GetCaret(), &removed);
    if (clean == text) return;
    const long caret = edit->GetCaret() - removed;
    edit->SetText(clean.c_str());
    edit->SetSel(caret, caret);
}

bool readPriceText(const std::wstring& text, double* price) {
    bool seenPoint = false, seenDigit = false;
    for (wchar_t c : text) {
        if (isPlainDigit(c)) {
            seenDigit = true;
        } else if (c == L'.' && !seenPoint) {
            seenPoint = true;
        } else {
            return false;
        }
    }
    if (!seenDigit) return false;
    // The digits and the point are ASCII; read them whatever locale the desktop runs.
    std::istringstream in(std::string(text.begin(), text.end()));
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail()) return false;
    *price = value;
    return true;
}
