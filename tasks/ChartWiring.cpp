/*
 * Passes the chart side to the frame manager and to the teardown steps as callbacks. None of them
 * captures this object: each looks its singleton up when it runs, so a frame's slot comes from the
 * registry of that moment.
 */
#include "tasks/ChartWiring.h"

#include "chart/CChartManager.h"
#include "chart/ChartDrawing.h"
#include "chart/TemplateConfigRegistry.h"
#include "model/DataModel.h"
#include "model/FrameManager.h"

namespace Velmor {
namespace TASK {

ChartWiring::~ChartWiring() {
    // The frame manager may be gone already, so it is only peeked at, not asked for with
    // getInstance.
    if (NData::FrameManager* frames = NData::FrameManager::peekInstance()) frames->attachTemplateSlots(nullptr);
}

void ChartWiring::attachFrames() {
    NData::FrameManager* frames = NData::FrameManager::getInstance();
    if (!frames) return;
    frames->attachTemplateSlots([](int frameIndex) -> Chart::TemplateSlot* {
        Chart::TemplateConfigRegistry* registry = Chart::TemplateConfigRegistry::getInstance();
        return registry ? registry->getSlot(frameIndex) : nullptr;
    });
}

void ChartWiring::putReleases(NData::DataModelSteps& steps) {
    steps.addRelease([] {
        if (auto* registry = Chart::TemplateConfigRegistry::peekInstance()) registry->flush();
    });
    // The manager is destroyed before the pools its drawing objects come from are freed.
    steps.setChartManagerRelease([] {
        Chart::CChartManager::destroyInstance();
        Chart::freeChartDrawingPools();
    });
}

}  // namespace TASK
}  // namespace Velmor
