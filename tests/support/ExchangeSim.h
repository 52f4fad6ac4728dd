#pragma once
// The loopback exchange (tools/exchange-sim, Node.js) as a child process of a test program or
// a benchmark: made with a fresh test CA and a server certificate, listening on 127.0.0.1 on
// an ephemeral port, scripted over its control endpoint (POST /__sim/<route>), stopped and
// restarted on the same port, killed when the object goes.
//
// Threading: start, stop and restart from one thread; control() from any thread.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestCertificates.h"

namespace Velmor {
namespace Testing {

class ExchangeSim {
public:
    struct Options {
        // What the server certificate names (subjectAltName).
        std::vector<std::string> certificateNames{"localhost", "127.0.0.1"};
        // Engine.IO heartbeat of the push server at start; short so that tests exercise it
        // quickly (0: the exchange's own, as a person's run has it). setHeartbeat changes it
        // while the sim runs.
        int pingIntervalMs = 1000;
        int pingTimeoutMs = 1000;
        // How long a borrow waits before the exchange lends it by itself: below 0 as the
        // exchange does it for a user (a few seconds); 0 never, for suites that lend each
        // borrow themselves ("lending/lend") when the case needs it.
        int lendAfterMs = -1;
    };

    ExchangeSim();
    explicit ExchangeSim(Options options);
    ~ExchangeSim();
    ExchangeSim(const ExchangeSim&) = delete;
    ExchangeSim& operator=(const ExchangeSim&) = delete;

    // Starts node and waits for its "PORT <n>" line. Throws std::runtime_error, with the
    // sim's own output, when it does not come up.
    void start();
    // Ends the process at once (SIGTERM, then SIGKILL); its connections drop without a
    // close handshake, as with a crashed server.
    void stop();
    // stop(), then start() on the same port with the same certificate.
    void restart();
    bool running() const { return pid_ > 0; }
    // Freezes the process (SIGSTOP) and lets it go on (SIGCONT): a server that holds its
    // connections open and answers nothing, not even a close handshake.
    void suspend();
    void resume();

    int port() const { return port_; }
    // The CA bundle the client trusts (what "root.pem" is for the program).
    const std::string& caFile() const { return ca_.cert; }
    // The test CA itself, for tests that make further certificates.
    const CertificateFiles& ca() const { return ca_; }
    // A folder that lives as long as this object, for a test's own files.
    const TempDir& folder() const { return *dir_; }
    // "https://<host>:<port>"
    std::string url(const std::string& host = "localhost") const;

    // POSTs jsonBody to /__sim/<route> and returns the JSON answer. Throws std::runtime_error
    // on a transport failure or a status other than 2xx (with the answer in the message).
    std::string control(const std::string& route, const std::string& jsonBody = "{}") const;

    // The heartbeat of push connections made from now on, until "push/reset" or a restart
    // (both go back to the start values of Options).
    void setHeartbeat(int pingIntervalMs, int pingTimeoutMs) const;

    // Holds the market's clock at one moment (2026-12-15 10:00 on the exchange's clock, a
    // Tuesday: the BTC contracts near 590 USD, three days from a delivery): prices and books
    // stand still, and no weekly futures delivery comes, whatever the day the tests run on or
    // the clock the exchange was started at. releaseMarket() lets the clock run again.
    void holdMarket() const;
    // Holds the market's clock at another moment (ms since the epoch): a test that needs a
    // moment of its own, such as a delivery (Fridays 08:00 UTC), holds it there, and may
    // move it on by holding it again.
    void holdMarketAt(int64_t msSinceEpoch) const;
    void releaseMarket() const;

    // What the sim wrote to stderr so far.
    std::string output() const;

    // The tools/exchange-sim folder of the source tree.
    static std::string simFolder();

private:
    void spawn(int port);

    Options options_;
    std::unique_ptr<TempDir> dir_;
    CertificateFiles ca_;
    CertificateFiles server_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace Testing
}  // namespace Velmor
