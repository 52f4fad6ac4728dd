#include "model/TradeHistory.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(TradeHistory);

}  // namespace NData
}  // namespace Velmor
