#include "push/PushServices.h"

#include "push/AccountSioClientMap.h"
#include "push/ExchangeSioClientMap.h"

namespace Velmor {
namespace SIO {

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
