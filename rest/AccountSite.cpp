/*
 * Gets an account's site code, throwing on a null pointer instead of dereferencing it.
 */
#include "rest/AccountSite.h"

#include "core/Exception.h"

namespace Velmor {
namespace API {

std::string accountSite(const std::shared_ptr<NData::Account>& account) {
    if (!account) throw OS::Exception();
    return account->getFirstNamePart();
}

}  // namespace API
}  // namespace Velmor
