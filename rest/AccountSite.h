#pragma once
// The site code of an account: the first part of its key ("cn" or "com").

#include <memory>
#include <string>

#include "model/Account.h"

namespace Velmor {
namespace API {

// Throws std::exception (Exception for a missing account) when the key has no parts.
std::string accountSite(const std::shared_ptr<NData::Account>& account);

}  // namespace API
}  // namespace Velmor
