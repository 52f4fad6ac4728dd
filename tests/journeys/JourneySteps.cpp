#include "JourneySteps.h"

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
            if (cookie == std::string::npos || cookie > end ||
                log.substr(cookie, end - cookie).find(cookieText) == std::string::npos)
                continue;
        }
        ++n;
    }
    return n;
}

}  // namespace Journeys
}  // namespace Velmor
