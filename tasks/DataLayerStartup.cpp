#include "tasks/DataLayerStartup.h"

#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/DataModel.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "spot/SpotAccountManager.h"
#include "tasks/CreateDataPathTask.h"
#include "tasks/FuturesStartup.h"
#include "tasks/RequestAssetsTask.h"

namespace Velmor {
namespace TASK {

void installDataLayerSteps() {
    NData::setDataModelStep(NData::DataModelStep::CreateDataPath, [] { CreateDataPathTask::createDataPath(); });
    // K-line series are kept up to date from the exchange's REST interface.
    API::OHLCDataRESTAdapter::install();
    // Indicators follow the K-line series: the manager is the first listener of their
    // updates, so indicators are current before any chart redraws.
    NData::setDataModelStep(NData::DataModelStep::IndicatorMap, [] { NData::IndicatorMap::getInstance(); });
    NData::setDataModelStep(NData::DataModelStep::IndicatorManager, [] { NData::IndicatorManager::getInstance(); });
    // Spot balances: the manager follows the tickers and the current account; the account
    // manager asks it for the balances of every account that becomes current, and it loads
    // them with the assets task.
    NData::setDataModelStep(NData::DataModelStep::SpotAccountManager, [] {
        NData::SpotAccountManager::getInstance();
        NData::SpotAccountManager::installAccountServices();
    });
    RequestAssetsTask::installAsSpotAccountLoader();
    installFuturesSteps();
}

}  // namespace TASK
}  // namespace Velmor
