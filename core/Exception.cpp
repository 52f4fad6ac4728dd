#include "core/Exception.h"

namespace Velmor {
namespace OS {

VELMOR_DEFINE_CLASS_ID(Exception);

}  // namespace OS
}  // namespace Velmor
