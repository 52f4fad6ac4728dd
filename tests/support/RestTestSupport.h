#pragma once
// Helpers of the REST tests: the sites pointed at the loopback exchange, the UI loop run until
// a request has delivered, and the exchange's record of what it received.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "model/Account.h"
#include "rest/transport/HttpsExchange.h"
#include "rest/transport/Url.h"
#include "tests/support/PumpLoop.h"

namespace Velmor {
namespace Testing {

// Runs after the sim is up: writes the site table (both sites on the sim), trusts the sim's
// CA and shortens the time limits so that a hang fails fast.
class RestEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

// Settings pointing at the sim with the test CA and short limits.
API::HttpsExchange::Settings simSettings();

// One request as the exchange received it.
struct ReceivedRequest {
    std::string method, path, query, body, cookie, referer, userAgent, contentType;
    bool hasQuery = false;
    int connection = 0;             // the exchange's number of the TLS connection it came on
    bool tlsSessionReused = false;  // that connection resumed a TLS session
};
std::vector<ReceivedRequest> receivedRequests();
void resetSim();
// Scripts the next answer for a path (JSON object text of the script, without "path").
void script(const std::string& path, const std::string& fieldsJson);
// Scripts the next answer for a path as exactly these bytes (status 200), JSON or not.
void scriptBody(const std::string& path, const std::string& body);
// Sends the answers scripted with {"hold": name} (name made of letters and digits); answers how
// many went out.
int release(const std::string& name);
// Makes the sim close every connection that carried a REST request (as a server closes idle
// ones), so that the next requests need new connections.
void dropConnections();
// The exchange's market held at one moment while it lives (ExchangeSim::holdMarket): its book
// and prices stand still, so that an order a test places to rest or to deal at once does so
// whatever the day the suites run on.
class HeldMarket {
public:
    HeldMarket();
    ~HeldMarket();
    HeldMarket(const HeldMarket&) = delete;
    HeldMarket& operator=(const HeldMarket&) = delete;
};

// The contracts the exchange lists at that moment (2026-12-15 10:00 on its clock), each under
// the id it keeps from its listing to its delivery: an order names one of these, as the
// exchange refuses one on a contract it does not list. Next week's contract is the one
// delivered at the quarter's end.
namespace HeldContracts {
inline const char* const kBtcThisWeek = "2026121803802";  // com.BTC1218
inline const char* const kBtcNextWeek = "2026122504203";  // com.BTC1225
inline const char* const kBtcQuarter = "2027032604003";   // com.BTC0326
inline const char* const kLtcThisWeek = "2026121803902";  // com.LTC1218
inline const char* const kLtcNextWeek = "2026122504303";  // com.LTC1225
}  // namespace HeldContracts

// A session of the sim for a user; answers the cookie line that carries it.
std::string sessionCookieLine(const std::string& userId = "100001");

// A logged-in account of a site whose store holds a session of the sim.
std::shared_ptr<NData::Account> makeAccount(const std::string& site, const std::string& loginName);

// What a request delivered.
template <typename Request>
struct Delivery {
    std::shared_ptr<typename Request::ResponseType> response;
    std::shared_ptr<OS::Exception> failure;
    int successCount = 0;
    int failureCount = 0;
    std::vector<std::string> cookieLines;  // the request's own store after the exchange
};

// Subscribes, executes and pumps until the request delivered. The request deletes itself.
template <typename Request>
Delivery<Request> run(Request* request, std::shared_ptr<API::Url> url) {
    Delivery<Request> d;
    typename Request::SuccessCallback onSuccess = [&d](const Request& rq, const auto& r) {
        d.response = r;
        ++d.successCount;
        for (int i = 0; i < rq.getCookieStore()->lines.size(); ++i)
            d.cookieLines.push_back(rq.getCookieStore()->lines.get(i));
    };
    typename Request::FailureCallback onFailure = [&d](const Request&, const auto& e) {
        d.failure = e;
        ++d.failureCount;
    };
    request->successListeners.add(&onSuccess);
    request->failureListeners.add(&onFailure);
    request->execute(std::move(url));
    pumpUntil([&d] { return d.successCount + d.failureCount > 0; });
    return d;
}

}  // namespace Testing
}  // namespace Velmor
