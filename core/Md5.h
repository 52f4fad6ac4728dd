#pragma once
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits. Used for account keys (the
// digest of a login name) and to check downloaded installers; not for secrets.
//
// Threading: reentrant.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Velmor {
namespace Util {

// Incremental digest: update() any number of times, then hexDigest() once.
class Md5 {
public:
    Md5();
    void update(const void* data, size_t size);
    // Finishes the digest; the object is spent afterwards.
    std::string hexDigest();

private:
    void transform(const uint8_t block[64]);

    uint32_t state_[4];
    uint64_t length_ = 0;  // bytes so far
    uint8_t buffer_[64];
};

// The digest of the text's bytes up to its first NUL; a null pointer digests nothing.
std::string md5String(const char* text);
std::string md5String(const std::string& text);
// The digest of a file's bytes; empty when it cannot be opened or read.
std::string md5File(const std::wstring& path);

}  // namespace Util
}  // namespace Velmor
