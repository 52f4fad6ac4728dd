#include "tasks/DataLayerStartup.h"

#include "chart/CChartManager.h"
#include "chart/ChartDrawing.h"
#include "chart/TemplateConfigRegistry.h"
#include "model/DataModel.h"
#include "model/Frame.h"
#include "tasks/LoadTableTask.h"

namespace Velmor {
namespace TASK {

void installChartTemplates(NData::DataModelSteps& steps) {
    // The start-up's template step brings the store in (reads the six frames' templates, or
    // writes the defaults); frames find their templates and active layout in it.
    LoadTemplateConfigTask::loader() = [] { Chart::TemplateConfigRegistry::getInstance(); };
    NData::Frame::templateSlotLookup() = [](int frameIndex) -> Chart::TemplateSlot* {
        Chart::TemplateConfigRegistry* registry = Chart::TemplateConfigRegistry::getInstance();
        return registry ? registry->getSlot(frameIndex) : nullptr;
    };
    // The chart manager goes first in the data layer's teardown, and with it the chart's
    // pooled drawing objects.
    steps.setChartManagerRelease([] {
        Chart::CChartManager::destroyInstance();
        Chart::freeChartDrawingPools();
    });
    // A template save still on its way is written before the key store's final commit.
    steps.addRelease([] {
        if (auto* registry = Chart::TemplateConfigRegistry::peekInstance()) registry->flush();
    });
}

}  // namespace TASK
}  // namespace Velmor
