#include "chart/CToolManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CToolManager);

CToolManager::~CToolManager() = default;

void CToolManager::removeTool(int index) {
    if (index < 0 || index >= toolCount) return;
    --toolCount;
    if (selectedIndex == index) selectedIndex = -1;
}

}  // namespace Chart
}  // namespace Velmor
