#include "store/RawPropertyList.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(RawPropertyList);

}  // namespace NData
}  // namespace Velmor
