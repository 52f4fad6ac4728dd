/*
 * Builds the string keys for per-account data; both longer forms extend accountKey's result, so a
 * null account throws from all three functions.
 */
#include "model/AccountKeys.h"

#include <stdexcept>

#include "model/Account.h"

namespace Velmor {
namespace NData {

std::string accountKey(const std::shared_ptr<Account>& account) {
    if (!account) throw std::invalid_argument("no account");
    return account->getName();
}

std::string futuresAccountKey(const std::shared_ptr<Account>& account, const std::string& suffix) {
    return accountKey(account) + "." + suffix;
}

std::string lendAccountKey(const std::shared_ptr<Account>& account, const std::string& currency) {
    return accountKey(account) + "." + currency;
}

}  // namespace NData
}  // namespace Velmor
