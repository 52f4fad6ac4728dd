#include "tasks/FuturesStartup.h"

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesEstimatedPriceList.h"
#include "futures/FuturesIndicesList.h"
#include "futures/FuturesPositionManager.h"
#include "futures/FuturesRecordDecoders.h"
#include "model/DataModel.h"
#include "model/FuturesAccountList.h"
#include "tasks/DeliveryTimerTask.h"
#include "tasks/FuturesPositionRequestTask.h"
#include "tasks/UserInfoFuturesRequestTask.h"

namespace Velmor {
namespace TASK {

void installFuturesSteps() {
    using NData::DataModelStep;
    NData::setDataModelStep(DataModelStep::FuturesIndicesList, [] { NData::FuturesIndicesList::init(); });
    NData::setDataModelStep(DataModelStep::FuturesEstimatedPriceList, [] { NData::FuturesEstimatedPriceList::init(); });
    NData::setDataModelStep(DataModelStep::FuturesAccountList, [] { NData::FuturesAccountList::getInstance(); });
    // The account manager asks for the futures account of every account that becomes current.
    NData::setDataModelStep(DataModelStep::FuturesAccountManager, [] {
        NData::FuturesAccountManager::getInstance();
        NData::FuturesAccountManager::installAccountServices();
        // Every contract the coin list adds asks for its time to delivery.
        DeliveryTimerTask::installAsDeliveryTimerStarter();
    });
    NData::setDataModelStep(DataModelStep::FuturesPositionManager, [] { NData::FuturesPositionManager::getInstance(); });
    NData::installFuturesRecordDecoders();
    UserInfoFuturesRequestTask::installAsFuturesAccountLoader();
    FuturesPositionRequestTask::installAsPositionLoader();
}

}  // namespace TASK
}  // namespace Velmor
