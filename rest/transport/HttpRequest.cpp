/*
 * Carries out one exchange for a request and turns the outcome into a single object: the parsed
 * response or an exception. The request and a copy of its cookie lines go to HttpsExchange, and
 * the caller's store is rewritten only after success. The site list supplies the hosts used for
 * judging redirects and URLs.
 */
#include "rest/transport/HttpRequest.h"

#include <cctype>

#include "core/StringUtil.h"
#include "model/ExchangeList.h"
#include "rest/transport/HttpsExchange.h"
#include "rest/transport/TransportExceptions.h"

namespace Velmor {
namespace API {

std::vector<std::string> siteWebHosts() {
    std::vector<std::string> hosts;
    NData::ExchangeList* sites = NData::ExchangeList::getInstance();
    // Without a site list the result is empty, so isSiteHttpsUrl then rejects every URL.
    if (!sites) return hosts;
    for (int i = 0; i < sites->size(); ++i) hosts.push_back(sites->get(i)->webHost);
    return hosts;
}

bool isSiteHttpsUrl(const std::string& url) {
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string scheme = "https://";
    if (lower(url.substr(0, scheme.size())) != scheme) return false;
    const size_t end = url.find_first_of("/?#\\", scheme.size());
    const std::string authority = lower(url.substr(scheme.size(), end - scheme.size()));
    // "user@host" names another host than it seems to.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    for (const std::string& host : siteWebHosts())
        if (lower(host) == authority) return true;
    return false;
}

std::shared_ptr<OS::Object> performHttpRequest(int method, const Url& url, CookieStore& cookies,
                                               const std::vector<std::string>& redirectHosts,
                                               HttpRequestParser& parser) {
    HttpsExchange::Request request;
    request.method = method;
    if (method == HttpsExchange::kGet) {
        request.url = url.getFullUrl();
    } else if (method == HttpsExchange::kPost) {
        request.url = url.getBaseUrl();
        request.form = url.getQuery();
    } else {
        return std::make_shared<OS::Exception>();
    }
    request.referer = url.getReferer();
    request.redirectHosts = redirectHosts;
    request.cookieLines.reserve(static_cast<size_t>(cookies.lines.size()));
    for (int i = 0; i < cookies.lines.size(); ++i) request.cookieLines.push_back(cookies.lines.get(i));

    HttpsExchange::Result result = HttpsExchange::perform(request);
    // The form may carry a trade password: it lives no longer than the exchange.
    Util::secureErase(request.form);
    if (auto failure = HttpsExchange::failureOf(result)) return failure;

    // When no cookies were read, the store keeps those that were sent. Otherwise libcurl's list
    // replaces them whole.
    if (result.cookiesRead) {
        cookies.cookies.clear();
        cookies.lines.clear();
        for (const std::string& line : result.cookies) cookies.addCookieLine(line);
    }
    // A parser that throws or returns null yields a JSONException, so the caller always gets an
    // object.
    try {
        std::shared_ptr<OS::Object> response = parser.parseResponse(result.body);
        if (!response) return std::make_shared<JSONException>();
        return response;
    } catch (...) {
        return std::make_shared<JSONException>();
    }
}

}  // namespace API
}  // namespace Velmor
