/*
 * Makes short-lived certificates for TLS tests by running the openssl program, and temporary
 * folders that can hold them. makeCa comes first, as makeServer signs with the certificate and key
 * files it returns. Both leave PEM files in the given folder and throw when a run fails, with the
 * program's log in the message.
 */
#include "tests/support/TestCertificates.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Velmor {
namespace Testing {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// args must start with the openssl subcommand, which the error message names; dir must exist, as
// the log goes there.
void openssl(const std::vector<std::string>& args, const std::string& dir) {
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string log = dir + "/openssl.log";
    if (runProgram(argv, log) != 0)
        throw std::runtime_error("openssl " + args[0] + " failed: " + readFile(log));
}

// A new P-256 key; -nodes leaves it unencrypted, so no run stops to ask for a passphrase.
const std::vector<std::string> kNewEcKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

bool isIpLiteral(const std::string& name) {
    if (name.find(':') != std::string::npos) return true;
    for (char c : name)
        if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
    return !name.empty();
}

}  // namespace

CertificateFiles TestCertificates::makeCa(const std::string& dir, const std::string& stem,
                                          const std::string& commonName) {
    CertificateFiles ca{dir + "/" + stem + ".pem", dir + "/" + stem + "-key.pem"};
    std::vector<std::string> args{"req", "-x509"};
    args.insert(args.end(), kNewEcKey.begin(), kNewEcKey.end());
    args.insert(args.end(), {"-keyout", ca.key, "-out", ca.cert, "-days", "2", "-subj", "/CN=" + commonName,
                             "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                             "keyUsage=critical,keyCertSign,cRLSign"});
    openssl(args, dir);
    return ca;
}

CertificateFiles TestCertificates::makeServer(const std::string& dir, const std::string& stem,
                                              const CertificateFiles& ca, const std::vector<std::string>& names) {
    // names.front() below needs at least one element.
    if (names.empty()) throw std::invalid_argument("a server certificate needs at least one name");
    CertificateFiles out{dir + "/" + stem + ".pem", dir + "/" + stem + "-key.pem"};
    const std::string csr = dir + "/" + stem + ".csr";
    const std::string ext = dir + "/" + stem + ".ext";

    std::vector<std::string> req{"req"};
    req.insert(req.end(), kNewEcKey.begin(), kNewEcKey.end());
    req.insert(req.end(), {"-keyout", out.key, "-out", csr, "-subj", "/CN=" + names.front()});
    openssl(req, dir);

    std::string san = "subjectAltName=";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) san += ",";
        san += (isIpLiteral(names[i]) ? "IP:" : "DNS:") + names[i];
    }
    {
        // The block closes the stream, so the text is on disk before openssl reads it.
        std::ofstream f(ext);
        f << san << "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
          << "extendedKeyUsage=serverAuth\n";
    }
    // The extensions come from the file because the request carries none of them.
    openssl({"x509", "-req", "-in", csr, "-CA", ca.cert, "-CAkey", ca.key, "-CAcreateserial", "-out", out.cert,
             "-days", "2", "-extfile", ext},
            dir);
    return out;
}

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/velmor-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in NUL.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder under " + templ);
    path_ = buf.data();
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace Testing
}  // namespace Velmor
