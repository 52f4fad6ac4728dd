/*
 * Each make function checks its value before concatenating, so callers need only test for an empty
 * result, as SioClient does before it emits.
 */
#include "push/PushTexts.h"

#include "push/ChannelTables.h"

namespace Velmor {
namespace SIO {

const char* const kLoginEvent = "login";
const char* const kConnectEvent = "connect";
const char* const kAddPushTypeEvent = "addPushType";
const char* const kRemovePushTypeEvent = "removePushType";
const char* const kPushEvent = "m";
const char* const kClientVersion = "2.1.0";

namespace {
// Plain range tests ignore the locale and refuse bytes above 127 whether char is signed or not.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool isValidUserId(const std::string& userId) {
    // The loop alone would accept an empty id, hence the explicit test; "12a" fails at its third
    // character.
    if (userId.empty() || userId.size() > 32) return false;
    for (char c : userId)
        if (!isDigit(c)) return false;
    return true;
}

bool isValidAppId(const std::string& appId) {
    if (appId.empty() || appId.size() > 64) return false;
    for (char c : appId)
        if (!isAlnum(c) && c != '-' && c != '{' && c != '}') return false;
    return true;
}

std::string makeLoginText(const std::string& userId) {
    if (!isValidUserId(userId)) return std::string();
    return "{'userid':'" + userId + "'}";
}

std::string makeConnectText(const std::string& appId) {
    if (!isValidAppId(appId)) return std::string();
    return "{'appid':'" + appId + "','version':'" + kClientVersion + "'}";
}

std::string makePushTypeText(const std::string& channel) {
    // Table membership replaces a character check here: the channel is spliced in unescaped, so
    // table names must contain no single quote.
    if (!isTableChannel(channel)) return std::string();
    return "{millInterval:300,type:'" + channel + "',binary:false}";
}

}  // namespace SIO
}  // namespace Velmor
