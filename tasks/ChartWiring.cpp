#include "tasks/ChartWiring.h"

#include "chart/CChartManager.h"
#include "chart/ChartDrawing.h"
#include "chart/TemplateConfigRegistry.h"
#include "model/FrameManager.h"

namespace Velmor {
namespace TASK {

ChartWiring::~ChartWiring() {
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

std::function<void()> ChartWiring::managerRelease() {
    return [] {
        Chart::CChartManager::destroyInstance();
        Chart::freeChartDrawingPools();
    };
}

std::function<void()> ChartWiring::templateFlush() {
    return [] {
        if (auto* registry = Chart::TemplateConfigRegistry::peekInstance()) registry->flush();
    };
}

}  // namespace TASK
}  // namespace Velmor
