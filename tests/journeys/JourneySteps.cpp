/*
 * Reads the exchange's request log and order book through its control calls, and types into a
 * field while watching its pixels. The answers are searched as plain text, not parsed, so the keys
 * must be written compactly, with no space after the colon. Nothing is kept between calls: each
 * look at the exchange asks again.
 */
#include "JourneySteps.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Velmor {
namespace Journeys {

int requestsTo(Journey& j, const std::string& path, const std::string& cookieText) {
    // The exchange's record: a JSON array of flat objects, one per request, each with its
    // "path" and "cookie" (the program never sends a brace in either).
    const std::string log = j.exchange().control("rest/requests");
    const std::string needle = "\"path\":\"" + path + "\"";
    int n = 0;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) {
        if (!cookieText.empty()) {
            const size_t begin = log.rfind('{', at), end = log.find('}', at);
            const size_t cookie = log.find("\"cookie\":\"", begin);
            // The search runs on past this request's closing brace, so a hit beyond it is a later
            // request's cookie and must not count.
            if (cookie == std::string::npos || cookie > end ||
                log.substr(cookie, end - cookie).find(cookieText) == std::string::npos)
                continue;
        }
        ++n;
    }
    return n;
}

BookTop bookTop(Journey& j, const std::string& site, const std::string& coin, const std::string& period) {
    // The closing brace is added only at the call, after the optional period:
    // {"site":"cn","coin":"btc"}.
    std::string body = R"({"site":")" + site + R"(","coin":")" + coin + "\"";
    if (!period.empty()) body += R"(,"period":")" + period + "\"";
    // {"last":…,"bid":…,"ask":…,"bids":[…],"asks":[…],"contractId":"…"}: the three flat numbers
    // come first.
    const std::string text = j.exchange().control("market/book", body + "}");
    auto number = [&](const char* key) {
        // The closing quote in the key keeps "bid" from matching "bids".
        const std::string k = std::string("\"") + key + "\":";
        const size_t at = text.find(k);
        if (at == std::string::npos) throw std::runtime_error("no " + k + " in the exchange's book: " + text);
        return std::atof(text.c_str() + at + k.size());
    };
    BookTop top;
    top.last = number("last");
    top.bid = number("bid");
    top.ask = number("ask");
    const std::string id = "\"contractId\":\"";
    const size_t at = text.find(id);
    if (at != std::string::npos) top.contractId = text.substr(at + id.size(), text.find('"', at + id.size()) - at - id.size());
    return top;
}

std::string priceText(double price) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

bool typeAndSee(Journey& j, const ScreenRect& field, const std::string& text) {
    // Taken before the typing, or a quick repaint would already be in it and the wait would run
    // out.
    const uint64_t before = j.screen().regionHash(field);
    Screen::type(text);
    return j.waitFor([&] { return j.screen().regionHash(field) != before; }, 2000);
}

}  // namespace Journeys
}  // namespace Velmor
