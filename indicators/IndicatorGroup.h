#pragma once
// The indicators of one coin, by key in normal form. Groups are made on demand and stay.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/HashMap.h"
#include "model/ExchangeNamedObject.h"

namespace Velmor {
namespace NData {

class Indicator;

class IndicatorGroup : public CoinNamedObject {
    VELMOR_CLASS_ID(IndicatorGroup, CoinNamedObject)
public:
    explicit IndicatorGroup(const std::string& coinKey);

    std::shared_ptr<Util::HashMap<std::string, std::shared_ptr<Indicator>>> indicators;
};

}  // namespace NData
}  // namespace Velmor
