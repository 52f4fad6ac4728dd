/*
 * Routes the account manager's push hooks to the accounts' connection map, and stops the links of
 * both maps at the end of the run. The hooks capture nothing and look the map up at each call, so
 * they do nothing while it does not exist.
 */
#include "push/PushServices.h"

#include <vector>

#include "model/AccountManager.h"
#include "push/AccountSioClientMap.h"
#include "push/ExchangeSioClientMap.h"

namespace Velmor {
namespace SIO {

void attachAccountPushServices(NData::AccountManager& accounts) {
    accounts.services.openPush = [](const std::shared_ptr<NData::Account>& account) {
        if (auto* map = AccountSioClientMap::peekInstance()) map->open(account);
    };
    accounts.services.closePush = [](const std::string& accountKey) {
        if (auto* map = AccountSioClientMap::peekInstance()) map->close(accountKey);
    };
    accounts.services.setPushSubscribed = [](const std::string& accountKey, bool subscribed) {
        if (auto* map = AccountSioClientMap::peekInstance()) map->setSubscribed(accountKey, subscribed);
    };
}

void detachAccountPushServices(NData::AccountManager& accounts) {
    accounts.services.openPush = nullptr;
    accounts.services.closePush = nullptr;
    accounts.services.setPushSubscribed = nullptr;
}

// The pointers gathered are borrowed: the maps must keep their clients until shutdownAll returns.
bool stopPushConnections() {
    // All at once: links whose server answers nothing take one bounded wait between them.
    std::vector<SioClient*> links;
    // Takes the base map type, so one lambda serves both maps; a map never made adds no links.
    auto addAll = [&links](const Util::Map<std::string, std::shared_ptr<SioClient>>* map) {
        if (!map) return;
        const auto clients = map->values();
        for (int i = 0; i < clients->size(); ++i) links.push_back(clients->get(i).get());
    };
    addAll(ExchangeSioClientMap::peekInstance());
    if (AccountSioClientMap* accounts = AccountSioClientMap::peekInstance()) {
        addAll(accounts);
        // Retired clients sit in a list of their own, so values() alone would not bring them into
        // the shutdown.
        for (int i = 0; i < accounts->retiredClients.size(); ++i) links.push_back(accounts->retiredClients.get(i).get());
    }
    return SioClient::shutdownAll(links);
}

}  // namespace SIO
}  // namespace Velmor
