#pragma once
// Both sites of the program pointed at the loopback exchange: the deployment table
// (VELMOR_SITES_FILE) names the sim for both sites, and the HTTPS transport trusts the sim's
// CA with short limits, so that a hang fails a test fast. For suites that link the REST
// client; call it before the site list is first used.

#include <stdlib.h>

#include <fstream>
#include <string>

#include "rest/transport/HttpsExchange.h"
#include "tests/support/ExchangeSim.h"

namespace Velmor {
namespace Testing {

inline API::HttpsExchange::Settings simTransportSettings(const ExchangeSim& sim) {
    API::HttpsExchange::Settings s;
    s.caPath = sim.caFile();
    s.connectTimeoutMs = 5000;
    s.totalTimeoutMs = 10000;
    s.downloadTimeoutMs = 10000;
    return s;
}

inline void pointSitesAtSim(const ExchangeSim& sim) {
    const std::string file = sim.folder().file("sites.conf");
    const std::string host = "localhost:" + std::to_string(sim.port());
    std::ofstream(file) << "cn " << host << " " << host << "\ncom " << host << " " << host << "\n";
    setenv("VELMOR_SITES_FILE", file.c_str(), 1);
    API::HttpsExchange::setSettings(simTransportSettings(sim));
}

}  // namespace Testing
}  // namespace Velmor
