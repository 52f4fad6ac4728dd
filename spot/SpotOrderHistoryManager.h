#pragma once
// The finished plain spot orders of every account and coin (Account2SpotOrderHistoryList).
// Every answered reload empties the list and refills it with the page.
//
// Threading: UI thread only.

#include "core/Singleton.h"
#include "spot/SpotOrderManagerBase.h"

namespace Velmor {
namespace NData {

class SpotOrderHistoryManager : public SpotOrderManagerBase, public OS::Singleton<SpotOrderHistoryManager> {
    VELMOR_CLASS_ID(SpotOrderHistoryManager, SpotOrderManagerBase)
public:
    // Loads whether or not the account is logged in (the exchange answers a missing
    // session with its expiry code, which logs the account out).
    std::shared_ptr<SpotOrderList> requestOrders(const std::shared_ptr<Account>& account,
                                                 const std::string& coin) override;
    void onOrdersLoaded(const std::shared_ptr<Account>& account, int symbol,
                        const std::shared_ptr<SpotOrderList>& loaded) override;

protected:
    std::shared_ptr<SpotOrderList> storedList(const std::string& key) const override;
    void announce(const std::string& key) override;
    std::shared_ptr<SpotOrderList> listOf(const std::string& key) override;
};

}  // namespace NData
}  // namespace Velmor
