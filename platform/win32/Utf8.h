#pragma once
// UTF-32 wide text (wchar_t on Linux) to UTF-8 and back: the one encoder and decoder of the
// platform layer's text and path conversions. Header only, so the drawing layer can use it without the window
// layer's library.
//
// Threads: any thread; nothing allocates but the std::string overloads (crash paths use
// encodeUtf8 alone).

#include <cstddef>
#include <cstdint>
#include <string>

namespace Velmor {
namespace Platform {

// Writes one code point as 1 to 4 bytes and answers how many. Surrogates and values above
// U+10FFFF, which a wchar_t can hold but Unicode cannot, become U+FFFD.
inline size_t encodeUtf8(uint32_t c, char out[4]) {
    if ((c >= 0xD800 && c < 0xE000) || c >= 0x110000) c = 0xFFFD;
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

inline void appendUtf8(std::string& out, uint32_t c) {
    char bytes[4];
    out.append(bytes, encodeUtf8(c, bytes));
}

// A path the program wrote with Windows separators: '\' is taken as '/'. Empty for NULL.
inline std::string utf8Path(const wchar_t* path) {
    std::string out;
    for (const wchar_t* p = path; p && *p; ++p) appendUtf8(out, *p == L'\\' ? uint32_t('/') : static_cast<uint32_t>(*p));
    return out;
}

// UTF-8 to wide text. Every byte that does not start a complete, well-formed sequence, and
// every surrogate or value above U+10FFFF, becomes U+FFFD: outside text never fails.
inline std::wstring decodeUtf8(const std::string& text) {
    std::wstring out;
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out += L'\uFFFD';
            ++i;
            continue;
        }
        if (extra && i + extra >= n) {
            out += L'\uFFFD';
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out += L'\uFFFD';
            ++i;
            continue;
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out += static_cast<wchar_t>(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace Platform
}  // namespace Velmor
