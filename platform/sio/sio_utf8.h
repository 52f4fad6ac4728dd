#pragma once
// The UTF-8 check of incoming text frames, which the websocket protocol requires, at the
// speed of the frames the push server sends: nearly every byte is ASCII, so runs of ASCII
// are passed over eight bytes at a time while no sequence is open, and the byte-wise state
// machine of the websocket layer runs only from a non-ASCII byte on. A frame arrives in
// pieces (one per read from the link); the validator's state carries a sequence split
// between them.
//
// Threading: pure; the validator is the caller's (one per message being received).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sio {
namespace detail {

// Bytes from p on that are ASCII.
inline size_t ascii_run(const unsigned char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) break;
    }
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

// Feeds n bytes to the validator (complete(): no sequence open; consume(byte): false on a
// byte that cannot follow); false as soon as the bytes cannot be UTF-8. An ASCII byte leaves
// a validator with no open sequence as it was, which is why such runs can be passed over.
template <typename Validator>
bool check_utf8(Validator& validator, const unsigned char* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        if (validator.complete()) {
            i += ascii_run(p + i, n - i);
            if (i == n) break;
        }
        if (!validator.consume(p[i])) return false;
        ++i;
    }
    return true;
}

}  // namespace detail
}  // namespace sio
