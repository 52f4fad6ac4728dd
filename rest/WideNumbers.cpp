#include "rest/WideNumbers.h"

#include <cwchar>

namespace Velmor {
namespace API {

std::string wstringToNarrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // wctob depends on the C locale; digits and ASCII map to themselves in every locale.
        int b = (c >= 0 && c < 0x80) ? static_cast<int>(c) : std::wctob(static_cast<wint_t>(c));
        out.push_back(b == EOF ? '?' : static_cast<char>(b));
    }
    return out;
}

int32_t wstringToInt(const std::wstring& text) { return std::stoi(wstringToNarrow(text)); }

}  // namespace API
}  // namespace Velmor
