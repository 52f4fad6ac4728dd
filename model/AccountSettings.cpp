#include "model/AccountSettings.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(AccountSettings);

}  // namespace NData
}  // namespace Velmor
