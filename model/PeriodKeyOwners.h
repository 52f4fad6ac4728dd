#pragma once
// Which coin the data kept under an order-book or trade-history key was last taken for. Such a
// key is named by the coin's symbol, which for a contract names its period ("com.BTCThisWeek"):
// at a delivery another contract moves under it, and what the key still holds (the snapshots
// kept for the next user, the push connection's stream) is of the contract before, which must
// never show under the new one's name.
//
// Threading: UI thread only.

#include <string>
#include <unordered_map>

namespace Velmor {
namespace NData {

class PeriodKeyOwners {
public:
    // Records that the coin takes the key's data now; true when another coin took it last
    // (a key taken for the first time has no data of another).
    bool take(const std::string& key, const std::string& coinKey) {
        auto [at, added] = owners_.try_emplace(key, coinKey);
        if (added || at->second == coinKey) return false;
        at->second = coinKey;
        return true;
    }

private:
    std::unordered_map<std::string, std::string> owners_;
};

}  // namespace NData
}  // namespace Velmor
