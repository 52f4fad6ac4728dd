/*
 * Supplies the futures account and position managers with the factories for their loading tasks,
 * and the coin list with its delivery timer starter. The factories are made once in the
 * constructor and attached either by the start-up steps or by attachManagers(). The destructor
 * takes them back, so the object should live as long as the managers may start tasks.
 */
#include "tasks/FuturesWiring.h"

#include "futures/FuturesEstimatedPriceList.h"
#include "futures/FuturesIndicesList.h"
#include "futures/FuturesRecordDecoders.h"
#include "model/CoinList.h"
#include "model/FuturesAccountList.h"
#include "tasks/DeliveryTimerTask.h"
#include "tasks/FuturesPositionRequestTask.h"
#include "tasks/UserInfoFuturesRequestTask.h"

namespace Velmor {
namespace TASK {

FuturesWiring::FuturesWiring()
    : userInfoTask_([](const std::shared_ptr<NData::Account>& account) -> std::shared_ptr<OS::Task> {
          return std::make_shared<UserInfoFuturesRequestTask>(account);
      }),
      positionTask_([](const std::string& coin, const std::shared_ptr<NData::Account>& account) -> std::shared_ptr<OS::Task> {
          return std::make_shared<FuturesPositionRequestTask>(coin, account);
      }) {}

// peekInstance keeps teardown from making singletons that were never used.
FuturesWiring::~FuturesWiring() {
    if (auto* accounts = NData::FuturesAccountManager::peekInstance()) accounts->detach();
    if (auto* positions = NData::FuturesPositionManager::peekInstance()) positions->detach();
    // A null starter leaves the coin list with nothing to call for contracts added later.
    if (auto* coins = NData::CoinList::peekInstance()) coins->deliveryTimerStarter = nullptr;
}

// The starter captures nothing, so it does not depend on this object's lifetime.
void FuturesWiring::attachDeliveryTimers() {
    if (auto* coins = NData::CoinList::getInstance())
        coins->deliveryTimerStarter = [](const std::string& coinKey) { DeliveryTimerTask::start(coinKey); };
}

// The lists come before the two managers. The manager steps capture this and read the factories
// when run, so this object must still exist then.
std::vector<FuturesWiring::Step> FuturesWiring::steps() {
    using NData::DataModelStep;
    return {
        {DataModelStep::FuturesIndicesList, [] { NData::FuturesIndicesList::init(); }},
        {DataModelStep::FuturesEstimatedPriceList, [] { NData::FuturesEstimatedPriceList::init(); }},
        {DataModelStep::FuturesAccountList, [] { NData::FuturesAccountList::getInstance(); }},
        {DataModelStep::FuturesAccountManager,
         [this] {
             if (auto* accounts = NData::FuturesAccountManager::getInstance()) accounts->attach(userInfoTask_);
             attachDeliveryTimers();
         }},
        {DataModelStep::FuturesPositionManager,
         [this] {
             if (auto* positions = NData::FuturesPositionManager::getInstance()) positions->attach(positionTask_);
         }},
    };
}

// Covers just the two managers that start tasks; the lists are set up in steps(), and the delivery
// timers through attachDeliveryTimers().
void FuturesWiring::attachManagers() {
    if (auto* accounts = NData::FuturesAccountManager::getInstance()) accounts->attach(userInfoTask_);
    if (auto* positions = NData::FuturesPositionManager::getInstance()) positions->attach(positionTask_);
}

void FuturesWiring::putDecoders(API::TradingRecordDecoders& decoders) { NData::putFuturesRecordDecoders(decoders); }

}  // namespace TASK
}  // namespace Velmor
