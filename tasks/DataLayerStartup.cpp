#include "tasks/DataLayerStartup.h"

#include "model/DataModel.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "tasks/CreateDataPathTask.h"

namespace Velmor {
namespace TASK {

void installDataLayerSteps() {
    NData::setDataModelStep(NData::DataModelStep::CreateDataPath, [] { CreateDataPathTask::createDataPath(); });
    // K-line series are kept up to date from the exchange's REST interface.
    API::OHLCDataRESTAdapter::install();
    // A logged-in account's hourly refresh asks the exchange for its user information.
    UserInfoRequestTask::installAsAccountRefresh();
}

}  // namespace TASK
}  // namespace Velmor
