/*
 * Allocates the coin's map empty at construction, so indicators can be added to a new group
 * straight away.
 */
#include "indicators/IndicatorGroup.h"

#include "indicators/Indicator.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(IndicatorGroup);

IndicatorGroup::IndicatorGroup(const std::string& coinKey)
    : CoinNamedObject(coinKey),
      indicators(std::make_shared<Util::HashMap<std::string, std::shared_ptr<Indicator>>>()) {}

}  // namespace NData
}  // namespace Velmor
