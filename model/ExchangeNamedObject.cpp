/*
 * Defines the class ids behind the type tests of the three nested key classes.
 */
#include "model/ExchangeNamedObject.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(ExchangeNamedObject);
VELMOR_DEFINE_CLASS_ID(CoinNamedObject);
VELMOR_DEFINE_CLASS_ID(OHLCDataNamedObject);

}  // namespace NData
}  // namespace Velmor
