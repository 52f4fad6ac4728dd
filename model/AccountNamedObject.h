#pragma once
// The named part of an account: its key is the site code, "." and the 32 lower-case hex
// digits of the MD5 of the login name ("cn.0cc175b9c0f1b6a831c399e269772661"), so the
// same login name on the two sites gives two keys.
//
// Threading: as NamedObject (the key is fixed).

#include <string>

#include "model/ExchangeNamedObject.h"

namespace Velmor {
namespace NData {

// site + "." + MD5 hex of the login name's bytes (no case folding, no trimming).
std::string makeAccountKey(const std::string& site, const std::string& loginName);

class AccountNamedObject : public ExchangeNamedObject {
    VELMOR_CLASS_ID(AccountNamedObject, ExchangeNamedObject)
public:
    AccountNamedObject(const std::string& loginName, const std::string& site)
        : ExchangeNamedObject(makeAccountKey(site, loginName)), loginName(loginName) {}

    const std::string loginName;
};

}  // namespace NData
}  // namespace Velmor
