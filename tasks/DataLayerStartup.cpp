#include "tasks/DataLayerStartup.h"

#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/DataModel.h"
#include "push/AccountSioClientMap.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushServices.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotRecordManager.h"
#include "tasks/CreateDataPathTask.h"
#include "tasks/LoadTableTask.h"
#include "tasks/PushDeliveries.h"
#include "tasks/RequestAssetsTask.h"

namespace Velmor {
namespace TASK {

void installDataLayerSteps() {
    NData::setDataModelStep(NData::DataModelStep::CreateDataPath, [] { CreateDataPathTask::createDataPath(); });
    // The sites' connections start connecting as soon as the site and coin lists exist; the
    // books and trade histories made later subscribe their channels through them.
    NData::setDataModelStep(NData::DataModelStep::ExchangeSioClientMap, [] { SIO::ExchangeSioClientMap::getInstance(); });
    NData::setDataModelStep(NData::DataModelStep::AccountSioClientMap, [] { SIO::AccountSioClientMap::getInstance(); });
    NData::addDataModelRelease([] { SIO::stopPushConnections(); });
    // K-line series are kept up to date from the exchange's REST interface.
    API::OHLCDataRESTAdapter::install();
    // Indicators follow the K-line series: the manager is the first listener of their
    // updates, so indicators are current before any chart redraws.
    NData::setDataModelStep(NData::DataModelStep::IndicatorMap, [] { NData::IndicatorMap::getInstance(); });
    NData::setDataModelStep(NData::DataModelStep::IndicatorManager, [] { NData::IndicatorManager::getInstance(); });
    // A logged-in account's hourly refresh asks the exchange for its user information.
    UserInfoRequestTask::installAsAccountRefresh();
    // Spot balances: the manager follows the tickers and the current account; the account
    // manager asks it for the balances of every account that becomes current, and it loads
    // them with the assets task.
    NData::setDataModelStep(NData::DataModelStep::SpotAccountManager, [] {
        NData::SpotAccountManager::getInstance();
        NData::SpotAccountManager::installAccountServices();
    });
    RequestAssetsTask::installAsSpotAccountLoader();
    NData::setDataModelStep(NData::DataModelStep::SpotRecordManager, [] { NData::SpotRecordManager::getInstance(); });
}

void connectDataLayerServices() {
    SIO::installPushServices();
    installPushDeliveries();
}

}  // namespace TASK
}  // namespace Velmor
