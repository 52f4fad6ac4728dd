#pragma once
// The keys of the per-account maps: an account's own key (site code, ".", MD5 hex of the
// login name), and that key with a coin ("cn.<md5>.BTC") or a lending currency
// ("cn.<md5>.CASH") after a dot. Two accounts of the same login name on the two sites never
// share a key, because the site code leads it.
//
// Threading: pure functions of the account's fixed key; any thread.

#include <memory>
#include <string>

namespace Velmor {
namespace NData {

class Account;

// The account's whole key. A null account throws std::invalid_argument.
std::string accountKey(const std::shared_ptr<Account>& account);
// accountKey + "." + the coin text the manager was asked for ("BTC", "LTC").
std::string futuresAccountKey(const std::shared_ptr<Account>& account, const std::string& suffix);
// accountKey + "." + the lending currency ("CASH", "BTC" or "LTC").
std::string lendAccountKey(const std::shared_ptr<Account>& account, const std::string& currency);

}  // namespace NData
}  // namespace Velmor
