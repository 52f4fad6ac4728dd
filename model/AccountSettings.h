#pragma once
// What the exchange allows an account and how its futures account is set up, filled from
// replies and futures pushes and read by the trading windows. Named by the account key.
//
// Threading: UI thread only.

#include <cstdint>
#include <string>

#include "core/NamedObject.h"

namespace Velmor {
namespace NData {

class AccountSettings : public NamedObject {
    VELMOR_CLASS_ID(AccountSettings, NamedObject)
public:
    explicit AccountSettings(const std::string& accountKey) : NamedObject(accountKey) {}

    int tradePasswordEnabled = 0;
    bool futuresEnabled = false;
    int futuresMarginMode = 1;  // 1 cross margin, 2 fixed margin
    int futuresAutoMargin = 0;
    bool strategyOrdersEnabled = false;
    bool trailOrdersEnabled = false;
};

}  // namespace NData
}  // namespace Velmor
