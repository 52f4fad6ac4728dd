/*
 * Drives the loopback exchange for the REST tests through its control endpoints, sending small
 * JSON bodies and reading JSON answers back. The helpers reach it through SimEnvironment::sim(),
 * so that environment must be set up first, before RestEnvironment too. Paths, hold names and user
 * ids go into the bodies as they are and so must need no escaping.
 */
#include "tests/support/RestTestSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>

#include "model/ExchangeList.h"
#include "platform/win32/win32.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/SimSites.h"

namespace Velmor {
namespace Testing {

API::HttpsExchange::Settings simSettings() { return simTransportSettings(SimEnvironment::sim()); }

void RestEnvironment::SetUp() {
    // Comes before getInstance because it writes the site table and sets VELMOR_SITES_FILE, which
    // must be in place when the list is first used.
    pointSitesAtSim(SimEnvironment::sim());
    NData::ExchangeList::getInstance();
}

namespace {
// An absent or non-string member reads as empty text; v must be a JSON object.
std::string member(const rapidjson::Value& v, const char* name) {
    auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}
}  // namespace

std::vector<ReceivedRequest> receivedRequests() {
    std::vector<ReceivedRequest> out;
    rapidjson::Document doc;
    doc.Parse(SimEnvironment::sim().control("rest/requests").c_str());
    if (!doc.IsArray()) return out;
    for (const auto& v : doc.GetArray()) {
        ReceivedRequest r;
        r.method = member(v, "method");
        r.path = member(v, "path");
        auto q = v.FindMember("query");
        // Tells a request with an empty query from one with none, as r.query is empty in both
        // cases.
        r.hasQuery = q != v.MemberEnd() && q->value.IsString();
        r.query = member(v, "query");
        r.body = member(v, "body");
        r.cookie = member(v, "cookie");
        r.referer = member(v, "referer");
        r.userAgent = member(v, "userAgent");
        r.contentType = member(v, "contentType");
        auto c = v.FindMember("connection");
        if (c != v.MemberEnd() && c->value.IsInt()) r.connection = c->value.GetInt();
        auto t = v.FindMember("tlsSessionReused");
        r.tlsSessionReused = t != v.MemberEnd() && t->value.IsTrue();
        out.push_back(r);
    }
    return out;
}

void resetSim() { SimEnvironment::sim().control("rest/reset"); }

HeldMarket::HeldMarket() { SimEnvironment::sim().holdMarket(); }
HeldMarket::~HeldMarket() { SimEnvironment::sim().releaseMarket(); }

void dropConnections() { SimEnvironment::sim().control("rest/drop"); }

void script(const std::string& path, const std::string& fieldsJson) {
    std::string body = "{\"path\":\"" + path + "\"";
    // Drops the outer braces to splice the fields in: {"hold":"h1"} for /a gives
    // {"path":"/a","hold":"h1"}. A bare {} adds nothing, not even the comma.
    if (fieldsJson.size() > 2) body += "," + fieldsJson.substr(1, fieldsJson.size() - 2);
    body += "}";
    SimEnvironment::sim().control("rest/script", body);
}

void scriptBody(const std::string& path, const std::string& body) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    // The explicit size keeps text that follows a NUL byte, which the writer escapes as it does
    // quotes.
    writer.String(body.c_str(), static_cast<rapidjson::SizeType>(body.size()));
    script(path, std::string("{\"body\":") + text.GetString() + "}");
}

int release(const std::string& name) {
    rapidjson::Document doc;
    doc.Parse(SimEnvironment::sim().control("rest/release", "{\"hold\":\"" + name + "\"}").c_str());
    if (!doc.IsObject()) return -1;
    auto it = doc.FindMember("released");
    // -1 marks an answer without an integer count, so it differs from a count of 0.
    return it != doc.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : -1;
}

std::string sessionCookieLine(const std::string& userId) {
    rapidjson::Document doc;
    doc.Parse(SimEnvironment::sim().control("rest/session", "{\"userId\":\"" + userId + "\"}").c_str());
    return "localhost\tFALSE\t/\tFALSE\t0\tcoin_session_id\t" + member(doc, "token");
}

std::shared_ptr<NData::Account> makeAccount(const std::string& site, const std::string& loginName) {
    // Account takes the login name first, the reverse of this function's parameters; both are
    // strings, so a swap would still compile.
    auto account = std::make_shared<NData::Account>(loginName, site);
    account->getCookieStore()->addCookieLine(sessionCookieLine());
    return account;
}

}  // namespace Testing
}  // namespace Velmor
