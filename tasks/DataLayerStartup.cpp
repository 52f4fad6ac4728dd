#include "tasks/DataLayerStartup.h"

#include "model/DataModel.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "tasks/CreateDataPathTask.h"
#include "tasks/FuturesStartup.h"

namespace Velmor {
namespace TASK {

void installDataLayerSteps() {
    NData::setDataModelStep(NData::DataModelStep::CreateDataPath, [] { CreateDataPathTask::createDataPath(); });
    // K-line series are kept up to date from the exchange's REST interface.
    API::OHLCDataRESTAdapter::install();
    installFuturesSteps();
}

}  // namespace TASK
}  // namespace Velmor
