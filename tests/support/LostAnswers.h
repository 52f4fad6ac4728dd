#pragma once
// The answers of the loopback exchange to a request that moves money which do not say how the
// request went: the connection dropped before an answer, an empty object, a maintenance page,
// no answer within the client's time limit, and the request carried out with its answer lost.
// A window must show each as of unknown outcome, never as refused, and send nothing again.

#include <string>
#include <vector>

#include "rest/transport/HttpsExchange.h"
#include "tests/support/RestTestSupport.h"

namespace Velmor {
namespace Testing {

struct LostAnswer {
    const char* what;
    const char* script;  // the sim's script of the request's next answer
    bool carriedOut;     // the exchange carried the request out before the answer was lost
    bool timesOut;       // the client gives up first: send it under a QuickTimeOut
};

inline const std::vector<LostAnswer>& lostAnswers() {
    // The time-out: the sim drops the connection long after the client stopped waiting, and
    // never carries the request out.
    static const std::vector<LostAnswer> answers{
        {"no answer", R"({"close":true})", false, false},
        {"an empty object", R"({"body":"{}"})", false, false},
        {"a maintenance page", R"({"body":"<html><body>Maintenance</body></html>"})", false, false},
        {"a time-out", R"({"delayMs":4000,"close":true})", false, true},
        {"carried out, the answer lost", R"({"closeAfterAnswering":true})", true, false},
    };
    return answers;
}

// The transport's limit on a whole exchange shortened to a second while it lives: a request
// started meanwhile times out against the time-out answer. Requests take the limit when they
// start, so the normal limit may come back (end()) as soon as the request is on the wire,
// before what follows its failure (a reload) is sent.
class QuickTimeOut {
public:
    static constexpr long kLimitMs = 1000;

    QuickTimeOut() {
        API::HttpsExchange::Settings quick = simSettings();
        quick.totalTimeoutMs = kLimitMs;
        API::HttpsExchange::setSettings(quick);
    }
    ~QuickTimeOut() { end(); }
    QuickTimeOut(const QuickTimeOut&) = delete;
    QuickTimeOut& operator=(const QuickTimeOut&) = delete;

    void end() {
        if (ended_) return;
        ended_ = true;
        API::HttpsExchange::setSettings(simSettings());
    }

private:
    bool ended_ = false;
};

}  // namespace Testing
}  // namespace Velmor
