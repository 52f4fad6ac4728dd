#include "store/RawObject.h"

namespace Velmor {
namespace DB {

VELMOR_DEFINE_CLASS_ID(RawObject);

}  // namespace DB
}  // namespace Velmor
