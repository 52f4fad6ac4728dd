/*
 * Runs one exchange and returns either the parser's response or an exception object, both as
 * OS::Object, so the caller has to tell them apart by type. The URL and the stored cookies go into
 * an HttpsExchange request, failureOf screens the result, and only then are the cookies updated
 * and the body parsed.
 */
#include "rest/HttpRequest.h"

#include "rest/HttpsExchange.h"
#include "rest/TransportExceptions.h"

namespace Velmor {
namespace API {

std::shared_ptr<OS::Object> performHttpRequest(int method, const Url& url, CookieStore& cookies,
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
    request.https = url.getScheme() == "https";
    request.cookieLines.reserve(static_cast<size_t>(cookies.lines.size()));
    for (int i = 0; i < cookies.lines.size(); ++i) request.cookieLines.push_back(cookies.lines.get(i));

    HttpsExchange::Result result = HttpsExchange::perform(request);
    if (auto failure = HttpsExchange::failureOf(result)) return failure;

    // The list read back is the cookie engine's whole content, sent cookies included, so it
    // replaces the store. This comes before parsing, so new cookies are kept even when the body
    // cannot be decoded.
    if (result.cookiesRead) {
        cookies.cookies.clear();
        cookies.lines.clear();
        for (const std::string& line : result.cookies) cookies.addCookieLine(line);
    }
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
