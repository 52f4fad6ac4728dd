#include "rest/WideNumbers.h"

#include <stdexcept>

namespace Velmor {
namespace API {

namespace {

template <typename Char>
bool isBlank(Char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <typename Text>
IntText readLeading(const Text& text, int32_t& out) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    size_t digits = 0;
    bool tooLarge = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        if (!tooLarge) value = value * 10 + (text[i] - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1) tooLarge = true;
    }
    if (digits == 0) return IntText::NoNumber;
    if (negative) value = -value;
    if (tooLarge || value > INT32_MAX || value < INT32_MIN) return IntText::OutOfRange;
    out = static_cast<int32_t>(value);
    return IntText::Ok;
}

}  // namespace

std::string wstringToNarrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

IntText leadingInt32(const std::string& text, int32_t& out) { return readLeading(text, out); }

IntText leadingInt32(const std::wstring& text, int32_t& out) { return readLeading(text, out); }

int32_t readInt32(const std::string& text) {
    int32_t value = 0;
    switch (leadingInt32(text, value)) {
        case IntText::Ok: return value;
        case IntText::NoNumber: throw std::invalid_argument("invalid stoi argument");
        case IntText::OutOfRange: break;
    }
    throw std::out_of_range("stoi argument out of range");
}

int32_t wstringToInt(const std::wstring& text) { return readInt32(wstringToNarrow(text)); }

}  // namespace API
}  // namespace Velmor
