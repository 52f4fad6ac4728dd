#include "tasks/DataLayerStartup.h"

#include "chart/CChartManager.h"
#include "chart/ChartDrawing.h"
#include "chart/TemplateConfigRegistry.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/DataModel.h"
#include "model/Frame.h"
#include "push/PushServices.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotRecordManager.h"
#include "tasks/CreateDataPathTask.h"
#include "tasks/LoadTableTask.h"
#include "tasks/RequestAssetsTask.h"

namespace Velmor {
namespace TASK {

void installChartTemplates() {
    // The start-up's template step brings the store in (reads the six frames' templates, or
    // writes the defaults); frames find their templates and active layout in it.
    LoadTemplateConfigTask::loader() = [] { Chart::TemplateConfigRegistry::getInstance(); };
    NData::Frame::templateSlotLookup() = [](int frameIndex) -> Chart::TemplateSlot* {
        Chart::TemplateConfigRegistry* registry = Chart::TemplateConfigRegistry::getInstance();
        return registry ? registry->getSlot(frameIndex) : nullptr;
    };
    // The chart manager goes first in the data layer's teardown, and with it the chart's
    // pooled drawing objects.
    NData::setChartManagerRelease([] {
        Chart::CChartManager::destroyInstance();
        Chart::freeChartDrawingPools();
    });
    // A template save still on its way is written before the key store's final commit.
    NData::addDataModelRelease([] {
        if (auto* registry = Chart::TemplateConfigRegistry::peekInstance()) registry->flush();
    });
}

void installDataLayerSteps() {
    NData::setDataModelStep(NData::DataModelStep::CreateDataPath, [] { CreateDataPathTask::createDataPath(); });
    // The push connections (made by the program's push wiring) stop before anything else goes.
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
    installChartTemplates();
}

}  // namespace TASK
}  // namespace Velmor
