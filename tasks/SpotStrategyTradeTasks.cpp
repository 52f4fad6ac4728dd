/*
 * Defines the class id of each buy and sell task that the header's macro declares; a class added
 * there needs its line here too.
 */
#include "tasks/SpotStrategyTradeTasks.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(SpotIcebergBuyTask);
VELMOR_DEFINE_CLASS_ID(SpotIcebergSellTask);
VELMOR_DEFINE_CLASS_ID(SpotOcoBuyTask);
VELMOR_DEFINE_CLASS_ID(SpotOcoSellTask);
VELMOR_DEFINE_CLASS_ID(SpotTrailBuyTask);
VELMOR_DEFINE_CLASS_ID(SpotTrailSellTask);
VELMOR_DEFINE_CLASS_ID(SpotTriggerBuyTask);
VELMOR_DEFINE_CLASS_ID(SpotTriggerSellTask);
VELMOR_DEFINE_CLASS_ID(SpotTWAPBuyTask);
VELMOR_DEFINE_CLASS_ID(SpotTWAPSellTask);

}  // namespace TASK
}  // namespace Velmor
