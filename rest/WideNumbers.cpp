/*
 * Reads integers from wide digit strings by narrowing them to ASCII first and reporting failures
 * as std::stoi's exceptions.
 */
#include "rest/WideNumbers.h"

#include <stdexcept>

#include "core/NumberText.h"

namespace Velmor {
namespace API {

std::string wstringToNarrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    // wchar_t is signed on some platforms, so negative values must be kept out of the ASCII range.
    // L"12é" becomes "12?".
    for (wchar_t c : text) out.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

int32_t readInt32(const std::string& text) {
    int32_t value = 0;
    switch (Util::leadingInt32(text, value)) {
        case Util::NumberRead::Ok: return value;
        case Util::NumberRead::NoNumber: throw std::invalid_argument("invalid stoi argument");
        case Util::NumberRead::OutOfRange: break;
    }
    // Reached only for OutOfRange, for example "2147483648", one above the int32_t maximum.
    throw std::out_of_range("stoi argument out of range");
}

int32_t wstringToInt(const std::wstring& text) { return readInt32(wstringToNarrow(text)); }

}  // namespace API
}  // namespace Velmor
