/*
 * Turns attribute text into numbers, colours and style bits, and routes complaints about bad
 * input. The numeric parsers share readInts, which demands an exact count and nothing after it. A
 * parser that fails returns false and leaves its output alone, so a caller can keep its earlier
 * value and call reportBadValue. Reports go to the sink of the innermost AttributeErrorScope on
 * the thread, or else to debugLog, which has a replaceable sink of its own.
 */
#include "platform/dui/UIAttribute.h"

#include "platform/win32/Utf8.h"

#include <cstdio>
#include <cwctype>
#include <utility>

namespace Velmor {
namespace Dui {

namespace {

// Each thread has its own slot, empty until an AttributeErrorScope fills it.
std::function<void(const std::string&)>& errorSink() {
    static thread_local std::function<void(const std::string&)> sink;
    return sink;
}

// Unlike errorSink, this slot is shared by the whole process.
std::function<void(const std::string&)>& logSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

void skipSpaces(LPCTSTR& p) {
    while (*p == L' ' || *p == L'\t') ++p;
}

// One integer at p (optional sign, at least one digit, a bounded magnitude).
bool readInt(LPCTSTR& p, long* out) {
    skipSpaces(p);
    bool negative = false;
    if (*p == L'-' || *p == L'+') {
        negative = *p == L'-';
        ++p;
    }
    // No blanks are skipped after the sign, so "- 3" fails while " -3 " is accepted.
    if (*p < L'0' || *p > L'9') return false;
    long value = 0;
    while (*p >= L'0' && *p <= L'9') {
        value = value * 10 + (*p - L'0');
        if (value > 1000000000L) return false;
        ++p;
    }
    // Blanks after the number are consumed here so that readInts finds the comma or the terminator
    // next, as in "1 , 2".
    skipSpaces(p);
    *out = negative ? -value : value;
    return true;
}

// Reads exactly count integers separated by commas. On failure out may be partly filled, which is
// why the callers pass local variables and copy them only on success.
bool readInts(LPCTSTR text, long* out, int count) {
    if (!text) return false;
    LPCTSTR p = text;
    for (int i = 0; i < count; ++i) {
        if (!readInt(p, &out[i])) return false;
        if (i + 1 < count) {
            if (*p != L',') return false;
            ++p;
        }
    }
    // Refuses leftovers such as the unit in "12px" or a fifth number in a rectangle.
    return *p == 0;
}

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

// Null equals only null, so the keyword parsers below return false for null text.
bool equalsNoCase(LPCTSTR a, LPCTSTR b) {
    if (!a || !b) return a == b;
    while (*a && *b) {
        if (std::towlower(*a) != std::towlower(*b)) return false;
        ++a;
        ++b;
    }
    // The loop stops at the shorter string's end. For "ab" and "abc" this compares the terminator
    // with 'c' and gives false.
    return *a == *b;
}

std::wstring toLower(const std::wstring& s) {
    std::wstring r(s);
    for (wchar_t& c : r) c = static_cast<wchar_t>(std::towlower(c));
    return r;
}

bool parseInt(LPCTSTR text, int* out) {
    long v;
    if (!readInts(text, &v, 1)) return false;
    *out = static_cast<int>(v);
    return true;
}

bool parseRect(LPCTSTR text, RECT* out) {
    long v[4];
    if (!readInts(text, v, 4)) return false;
    *out = RECT{v[0], v[1], v[2], v[3]};
    return true;
}

bool parseSize(LPCTSTR text, SIZE* out) {
    long v[2];
    if (!readInts(text, v, 2)) return false;
    *out = SIZE{v[0], v[1]};
    return true;
}

bool parseColor(LPCTSTR text, DWORD* out) {
    if (!text || text[0] != L'#') return false;
    size_t n = 0;
    DWORD value = 0;
    for (LPCTSTR p = text + 1; *p; ++p, ++n) {
        int h = hexValue(*p);
        // The length test comes before the shift, because a ninth digit would push the top four
        // bits out of the DWORD.
        if (h < 0 || n >= 8) return false;
        value = (value << 4) | static_cast<DWORD>(h);
    }
    // Six digits carry no alpha, so "#102030" becomes 0xFF102030. Any length other than six or
    // eight fails.
    if (n == 6) {
        *out = 0xFF000000u | value;
        return true;
    }
    if (n == 8) {
        *out = value;
        return true;
    }
    return false;
}

bool parseBool(LPCTSTR text, bool* out) {
    if (equalsNoCase(text, L"true")) {
        *out = true;
        return true;
    }
    if (equalsNoCase(text, L"false")) {
        *out = false;
        return true;
    }
    return false;
}

// Changes only the horizontal bits. DT_LEFT is zero, so left is expressed by clearing the other
// two. A style of 0x26 (right, vcenter, single line) becomes 0x25 with "center".
bool parseAlign(LPCTSTR text, UINT* style) {
    UINT align;
    if (equalsNoCase(text, L"left")) {
        align = DT_LEFT;
    } else if (equalsNoCase(text, L"center")) {
        align = DT_CENTER;
    } else if (equalsNoCase(text, L"right")) {
        align = DT_RIGHT;
    } else {
        return false;
    }
    *style = (*style & ~(DT_LEFT | DT_CENTER | DT_RIGHT)) | align;
    return true;
}

bool parseVAlign(LPCTSTR text, UINT* style) {
    UINT align;
    if (equalsNoCase(text, L"top")) {
        align = DT_TOP;
    } else if (equalsNoCase(text, L"vcenter")) {
        align = DT_VCENTER;
    } else if (equalsNoCase(text, L"bottom")) {
        align = DT_BOTTOM;
    } else {
        return false;
    }
    *style = (*style & ~(DT_TOP | DT_VCENTER | DT_BOTTOM)) | align;
    return true;
}

// Calls each as soon as a pair is complete, so pairs ahead of a malformed one have already been
// delivered when false is returned. Null or blank text is a valid empty list.
bool parseAttributeList(LPCTSTR text,
                        const std::function<void(const std::wstring&, const std::wstring&)>& each) {
    if (!text) return true;
    LPCTSTR p = text;
    for (;;) {
        while (*p && std::iswspace(*p)) ++p;
        if (!*p) return true;
        std::wstring name;
        while (*p && *p != L'=' && !std::iswspace(*p)) name.push_back(*p++);
        while (*p && std::iswspace(*p)) ++p;
        if (name.empty() || *p != L'=') return false;
        ++p;
        while (*p && std::iswspace(*p)) ++p;
        wchar_t quote = *p;
        // The value ends at the same kind of quote that opened it, so text='say "hi"' keeps its
        // inner quotes. There are no escape sequences.
        if (quote != L'"' && quote != L'\'') return false;
        ++p;
        std::wstring value;
        while (*p && *p != quote) value.push_back(*p++);
        if (*p != quote) return false;
        ++p;
        each(name, value);
    }
}

void reportUnknownAttribute(LPCTSTR controlClass, LPCTSTR name) {
    std::string line = "unknown attribute '" + toUtf8(name ? name : L"") + "' on " +
                       toUtf8(controlClass ? controlClass : L"?");
    if (errorSink()) {
        errorSink()(line);
    } else {
        debugLog(line);
    }
}

void reportBadValue(LPCTSTR controlClass, LPCTSTR name, LPCTSTR value, const char* expected) {
    std::string line = "bad value '" + toUtf8(value ? value : L"") + "' for attribute '" +
                       toUtf8(name ? name : L"") + "' on " + toUtf8(controlClass ? controlClass : L"?") +
                       " (expected " + expected + ")";
    if (errorSink()) {
        errorSink()(line);
    } else {
        debugLog(line);
    }
}

// The current sink is saved before the body replaces it. Nested scopes must end in reverse order,
// on the thread that created them, for each to put back the right sink.
AttributeErrorScope::AttributeErrorScope(std::function<void(const std::string&)> sink)
    : previous_(std::move(errorSink())) {
    errorSink() = std::move(sink);
}

AttributeErrorScope::~AttributeErrorScope() { errorSink() = std::move(previous_); }

void debugLog(const std::string& line) {
    if (logSink()) {
        logSink()(line);
        return;
    }
    std::fprintf(stderr, "[dui] %s\n", line.c_str());
}

// An empty function brings back the stderr output.
void setDebugLogSink(std::function<void(const std::string&)> sink) { logSink() = std::move(sink); }

std::string toUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) Velmor::Platform::appendUtf8(out, static_cast<uint32_t>(c));
    return out;
}

}  // namespace Dui
}  // namespace Velmor
