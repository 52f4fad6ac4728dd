#pragma once
// The argument texts of the four client events, exactly as the push server reads them:
// single quotes and, in the push-type texts, unquoted member names (not strict JSON):
//   "login"           {'userid':'<user id>'}
//   "connect"         {'appid':'<application id>','version':'2.1.0'}
//   "addPushType"     {millInterval:300,type:'<channel>',binary:false}
//   "removePushType"  the same as "addPushType"
// Each value is checked before it is spliced in, so that nothing from outside can change the
// shape of the text: a value that fails its check gives no text (an empty one).
//
// Threading: pure functions.

#include <string>

namespace Velmor {
namespace SIO {

extern const char* const kLoginEvent;          // "login"
extern const char* const kConnectEvent;        // "connect"
extern const char* const kAddPushTypeEvent;    // "addPushType"
extern const char* const kRemovePushTypeEvent; // "removePushType"
extern const char* const kPushEvent;           // "m", the event the server pushes
extern const char* const kClientVersion;       // "2.1.0"

// A user id is one or more decimal digits (the session cookie "coin_session_user_id").
bool isValidUserId(const std::string& userId);
// An application id is the identifier the settings hold: letters, digits, '-', '{' and '}'.
bool isValidAppId(const std::string& appId);

std::string makeLoginText(const std::string& userId);
std::string makeConnectText(const std::string& appId);
// Only channels of the market and account channel tables are accepted.
std::string makePushTypeText(const std::string& channel);

}  // namespace SIO
}  // namespace Velmor
