#include "push/PushServices.h"

#include "model/AccountManager.h"
#include "push/AccountSioClientMap.h"
#include "push/ExchangeSioClientMap.h"

namespace Velmor {
namespace SIO {

void createPushConnections() {
    ExchangeSioClientMap::getInstance();
    AccountSioClientMap::getInstance();
}

void installAccountPushServices(NData::AccountManager& manager) {
    manager.services.openPush = [](const std::shared_ptr<NData::Account>& account) {
        if (AccountSioClientMap* map = AccountSioClientMap::getInstance()) map->open(account);
    };
    manager.services.closePush = [](const std::string& accountKey) {
        if (AccountSioClientMap* map = AccountSioClientMap::getInstance()) map->close(accountKey);
    };
    manager.services.setPushSubscribed = [](const std::string& accountKey, bool subscribed) {
        if (AccountSioClientMap* map = AccountSioClientMap::getInstance()) map->setSubscribed(accountKey, subscribed);
    };
}

void installPushServices() {
    if (NData::AccountManager* manager = NData::AccountManager::getInstance()) installAccountPushServices(*manager);
}

void stopPushConnections() {
    auto stopAll = [](const Util::Map<std::string, std::shared_ptr<SioClient>>* map) {
        if (!map) return;
        const auto clients = map->values();
        for (int i = 0; i < clients->size(); ++i) clients->get(i)->shutdown();
    };
    stopAll(ExchangeSioClientMap::peekInstance());
    if (AccountSioClientMap* accounts = AccountSioClientMap::peekInstance()) {
        stopAll(accounts);
        for (int i = 0; i < accounts->retiredClients.size(); ++i) accounts->retiredClients.get(i)->shutdown();
    }
}

}  // namespace SIO
}  // namespace Velmor
