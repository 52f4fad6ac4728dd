/*
 * Digests bytes incrementally: update() hands whole 64-byte blocks to transform(), which folds
 * them into state_, and parks the unfinished remainder in buffer_. How full buffer_ is follows
 * from length_ modulo 64 alone, so the two must stay in step. hexDigest() pads by calling update()
 * and then prints state_, so a second call would digest the padding too. The free functions run a
 * local Md5 through that sequence.
 */
#include "core/Md5.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/FileUtil.h"

namespace Velmor {
namespace Util {

namespace {

constexpr uint32_t K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

// Left-rotation per step, one row for each round of 16. The amounts run from 4 to 23; rotl needs 1
// to 31, because a count of 0 would shift right by the full 32 bits, which is undefined.
constexpr int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

inline uint32_t rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::transform(const uint8_t block[64]) {
    uint32_t m[16];
    // Words are assembled low byte first whatever the host's byte order: bytes 01 02 03 04 give
    // 0x04030201. The casts come before the shifts so that a high byte never lands in the sign bit
    // of an int.
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<uint32_t>(block[i * 4 + 2]) << 16 |
               static_cast<uint32_t>(block[i * 4 + 3]) << 24;
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    // Each round of 16 steps uses every word of m once, in its own order: the second starts with g
    // = 81 % 16 = 1, then 86 % 16 = 6.
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The order matters: c takes b before b changes, and b is computed from the old a before
        // t, the old d, replaces it.
        const uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + K[i] + m[g], S[i]);
        a = t;
    }
    // Adding to the previous state chains the blocks; the sums wrap modulo 2^32 by design.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::update(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // Read before length_ grows, since it tells where the buffered bytes end.
    size_t used = static_cast<size_t>(length_ % 64);
    length_ += size;
    if (used > 0) {
        const size_t take = std::min(size, 64 - used);
        std::memcpy(buffer_ + used, p, take);
        used += take;
        p += take;
        size -= take;
        // Still short of a block, so the bytes just wait. Otherwise, with 60 buffered and 10 new,
        // 4 complete the block and 6 go on below.
        if (used < 64) return;
        transform(buffer_);
    }
    // Whole blocks are digested straight from the caller's memory; the tail goes to the start of
    // buffer_, as length_ % 64 now equals size.
    for (; size >= 64; p += 64, size -= 64) transform(p);
    if (size > 0) std::memcpy(buffer_, p, size);
}

std::string Md5::hexDigest() {
    // Taken before padding, because update() counts the padding bytes in length_ as well.
    const uint64_t bits = length_ * 8;
    static const uint8_t pad[64] = {0x80};
    const size_t used = static_cast<size_t>(length_ % 64);
    // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. At least the 0x80 byte is
    // added: 3 used bytes take 53, while 56 take 64, the most pad holds.
    update(pad, used < 56 ? 56 - used : 120 - used);
    uint8_t tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<uint8_t>(bits >> (8 * i));
    update(tail, 8);
    static const char hex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        // Low byte of each word first, so a word 0x67452301 prints as "01234567".
        const uint8_t byte = static_cast<uint8_t>(state_[i / 4] >> (8 * (i % 4)));
        out[static_cast<size_t>(2 * i)] = hex[byte >> 4];
        out[static_cast<size_t>(2 * i + 1)] = hex[byte & 0x0F];
    }
    return out;
}

std::string md5String(const char* text) {
    Md5 md5;
    if (text != nullptr) md5.update(text, std::strlen(text));
    return md5.hexDigest();
}

std::string md5String(const std::string& text) { return md5String(text.c_str()); }

std::string md5File(const std::wstring& path) {
    if (path.empty()) return std::string();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(nativePath(path).c_str(), "rb"),
                                               &std::fclose);
    if (!file) return std::string();
    Md5 md5;
    // Larger chunks than the minimum keep an installer check quick; the digest is the same.
    std::unique_ptr<char[]> chunk(new char[65536]);
    for (;;) {
        const size_t n = std::fread(chunk.get(), 1, 65536, file.get());
        if (n > 0) md5.update(chunk.get(), n);
        // A short read means end of file or an error, and ferror tells which, so no digest of a
        // partly read file is returned. A file of exactly 65536 bytes needs a second read, which
        // yields 0.
        if (n < 65536) {
            if (std::ferror(file.get())) return std::string();
            break;
        }
    }
    return md5.hexDigest();
}

}  // namespace Util
}  // namespace Velmor
