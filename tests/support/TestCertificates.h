#pragma once
// Test certificate authorities and server certificates, made at run time with the openssl
// command line (never committed). EC P-256 keys: quick to make.

#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace Velmor {
namespace Testing {

struct CertificateFiles {
    std::string cert;  // PEM certificate
    std::string key;   // PEM private key, unencrypted
};

class TestCertificates {
public:
    // A self-signed CA named commonName, written to <dir>/<stem>.pem and <dir>/<stem>-key.pem.
    // Throws std::runtime_error with openssl's message on failure.
    static CertificateFiles makeCa(const std::string& dir, const std::string& stem, const std::string& commonName);

    // A server certificate for the given host names and IP literals (subjectAltName), signed
    // by ca, written to <dir>/<stem>.pem and <dir>/<stem>-key.pem.
    static CertificateFiles makeServer(const std::string& dir, const std::string& stem, const CertificateFiles& ca,
                                       const std::vector<std::string>& names);
};

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace Testing
}  // namespace Velmor
