#pragma once
// A quick reader for the usual elements of a record array: flat objects whose members hold
// numbers, plain texts (no escape, no control character), true, false or null. For each
// such element it hands the handler the very events the JSON parser (RapidJSON, in place,
// default flags) would hand it, with the same number kinds and values, and it stops at the
// first element it does not read that way, leaving that element and the rest of the array
// to the parser. On a page of hundreds of records the parser's general loop costs about
// twice as much per member.
//
// An element is read in full before any of its events is handed over, so an element left to
// the parser is untouched. Handed over, its texts end where their closing quote stood, made
// a NUL, as the parser's in-place reading leaves them. Where the text after an element is
// not what a well-formed array has there, the element is left to the parser too, which then
// reports the fault as it would have.
//
// Threading: whatever thread parses the reply.

#include <cstdint>

#include "model/JsonNumberReader.h"

namespace Velmor {
namespace API {

namespace flat_elements {

struct Member {
    enum class Kind : unsigned char { Uint, Int, Uint64, Int64, Double, Text, True, False, Null };
    char* key;
    char* keyEnd;  // the closing quote
    Kind kind;
    uint64_t u;  // Uint, Uint64
    int64_t i;   // Int, Int64
    double d;    // Double
    char* text;
    char* textEnd;  // the closing quote
};

// More members than this: left to the parser.
constexpr int kMaxMembers = 64;

inline char* skipBlanks(char* p) {
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
    return p;
}

// p: just after an opening quote. The closing quote of a text without escape or control
// character (the terminating NUL is one), or nullptr.
inline char* plainTextEnd(char* p) {
    while (static_cast<unsigned char>(*p) >= 0x20 && *p != '"' && *p != '\\') ++p;
    return *p == '"' ? p : nullptr;
}

// The number at p with the kind the parser gives it: integers of up to 18 digits as unsigned
// (32 bits, else 64) or, with a minus, signed (32 bits, else 64); fractions and exponents
// as the parser's double. nullptr for anything else.
inline char* number(char* p, Member& m) {
    char* q = p;
    const bool minus = *q == '-';
    if (minus) ++q;
    uint64_t v = 0;
    if (*q == '0') {
        ++q;
    } else if (*q >= '1' && *q <= '9') {
        int digits = 0;
        while (*q >= '0' && *q <= '9') {
            if (++digits > 18) return nullptr;
            v = v * 10 + static_cast<unsigned>(*q++ - '0');
        }
    } else {
        return nullptr;
    }
    if (*q == '.' || *q == 'e' || *q == 'E') {
        const char* end = NData::JsonNumberReader::read(p, m.d);
        if (!end) return nullptr;
        m.kind = Member::Kind::Double;
        return p + (end - p);
    }
    if (*q >= '0' && *q <= '9') return nullptr;  // a leading zero, which the parser refuses
    if (minus) {
        m.kind = v <= 2147483648u ? Member::Kind::Int : Member::Kind::Int64;
        m.i = -static_cast<int64_t>(v);
    } else {
        m.kind = v <= 0xFFFFFFFFu ? Member::Kind::Uint : Member::Kind::Uint64;
        m.u = v;
    }
    return q;
}

inline bool word(const char* p, const char* w) {
    for (; *w; ++p, ++w)
        if (*p != *w) return false;  // stops at the text's NUL too
    return true;
}

inline char* value(char* p, Member& m) {
    switch (*p) {
        case '"':
            m.text = p + 1;
            m.textEnd = plainTextEnd(p + 1);
            if (!m.textEnd) return nullptr;
            m.kind = Member::Kind::Text;
            return m.textEnd + 1;
        case 't':
            m.kind = Member::Kind::True;
            return word(p, "true") ? p + 4 : nullptr;
        case 'f':
            m.kind = Member::Kind::False;
            return word(p, "false") ? p + 5 : nullptr;
        case 'n':
            m.kind = Member::Kind::Null;
            return word(p, "null") ? p + 4 : nullptr;
        default:
            return number(p, m);
    }
}

// p: an element's '{'. Just after its '}', with its members in `members`, or nullptr.
inline char* object(char* p, Member* members, int& count) {
    count = 0;
    char* q = skipBlanks(p + 1);
    if (*q == '}') return q + 1;
    for (;;) {
        if (*q != '"' || count == kMaxMembers) return nullptr;
        Member& m = members[count];
        m.key = q + 1;
        m.keyEnd = plainTextEnd(q + 1);
        if (!m.keyEnd) return nullptr;
        q = skipBlanks(m.keyEnd + 1);
        if (*q != ':') return nullptr;
        q = value(skipBlanks(q + 1), m);
        if (!q) return nullptr;
        ++count;
        q = skipBlanks(q);
        if (*q == '}') return q + 1;
        if (*q != ',') return nullptr;
        q = skipBlanks(q + 1);
    }
}

template <typename Handler>
bool handOver(Handler& handler, Member* members, int count) {
    using Kind = Member::Kind;
    if (!handler.StartObject()) return false;
    for (int k = 0; k < count; ++k) {
        Member& m = members[k];
        *m.keyEnd = '\0';
        if (!handler.Key(m.key, static_cast<unsigned>(m.keyEnd - m.key), false)) return false;
        bool ok = true;
        switch (m.kind) {
            case Kind::Uint: ok = handler.Uint(static_cast<unsigned>(m.u)); break;
            case Kind::Int: ok = handler.Int(static_cast<int>(m.i)); break;
            case Kind::Uint64: ok = handler.Uint64(m.u); break;
            case Kind::Int64: ok = handler.Int64(m.i); break;
            case Kind::Double: ok = handler.Double(m.d); break;
            case Kind::True: ok = handler.Bool(true); break;
            case Kind::False: ok = handler.Bool(false); break;
            case Kind::Null: ok = handler.Null(); break;
            case Kind::Text:
                *m.textEnd = '\0';
                ok = handler.String(m.text, static_cast<unsigned>(m.textEnd - m.text), false);
                break;
        }
        if (!ok) return false;
    }
    return handler.EndObject(static_cast<unsigned>(count));
}

}  // namespace flat_elements

// p: just after the array's '['. Hands over the elements read here and answers where the
// parser is to go on: at the first element left to it (or at the array's ']', or at a
// trailing comma, which it refuses). nullptr when the handler refused an event.
template <typename Handler>
char* scanFlatElements(char* p, Handler& handler) {
    flat_elements::Member members[flat_elements::kMaxMembers];
    char* element = flat_elements::skipBlanks(p);
    for (;;) {
        if (*element != '{') return element;
        int count = 0;
        char* end = flat_elements::object(element, members, count);
        if (!end) return element;
        char* after = flat_elements::skipBlanks(end);
        if (*after != ',' && *after != ']') return element;
        if (!flat_elements::handOver(handler, members, count)) return nullptr;
        if (*after == ']') return after;
        char* next = flat_elements::skipBlanks(after + 1);
        if (*next == ']') return after;
        element = next;
    }
}

}  // namespace API
}  // namespace Velmor
