#include "push/CloseAllSioClientsTask.h"

#include "push/AccountSioClientMap.h"
#include "push/CloseSioClientTask.h"
#include "push/ExchangeSioClientMap.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(CloseAllSioClientsTask);

void CloseAllSioClientsTask::onPrepare() {
    auto addAll = [this](const Util::Map<std::string, std::shared_ptr<SioClient>>* map) {
        if (!map) return;
        const auto clients = map->values();
        for (int i = 0; i < clients->size(); ++i)
            addTask(std::make_shared<CloseSioClientTask>(std::string(), clients->get(i), kQuitCloseWaitMs));
    };
    // Only connections that exist: a quit before the start-up made them must not open any.
    addAll(ExchangeSioClientMap::peekInstance());
    addAll(AccountSioClientMap::peekInstance());
}

}  // namespace SIO
}  // namespace Velmor
