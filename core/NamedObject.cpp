#include "core/NamedObject.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(NamedObject);

}  // namespace NData
}  // namespace Velmor
