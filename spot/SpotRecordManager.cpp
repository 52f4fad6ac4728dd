#include "spot/SpotRecordManager.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotRecordManager);

}  // namespace NData
}  // namespace Velmor
