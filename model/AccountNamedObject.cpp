/*
 * Builds account keys from the site and a hash of the login name's exact bytes, so case matters.
 */
#include "model/AccountNamedObject.h"

#include "core/Md5.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(AccountNamedObject);

std::string makeAccountKey(const std::string& site, const std::string& loginName) {
    return site + "." + Util::md5String(loginName);
}

}  // namespace NData
}  // namespace Velmor
