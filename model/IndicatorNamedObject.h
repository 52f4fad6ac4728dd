#pragma once
// The named part of an indicator: a K-line series key followed by NAME(a:b:...) or a bare
// NAME ("cn.BTC.15m.MACD(12:26:9)"). Reading the key normalises the parameters to plain
// decimal text.
//
// Threading: UI thread.

#include <string>
#include <vector>

#include "model/ExchangeNamedObject.h"

namespace Velmor {
namespace NData {

class IndicatorNamedObject : public OHLCDataNamedObject {
    VELMOR_CLASS_ID(IndicatorNamedObject, OHLCDataNamedObject)
public:
    // Fewer than four parts throws std::out_of_range.
    explicit IndicatorNamedObject(const std::string& key);

    // Stores new parameters and renames part 3: NAME(a:b:...), or the bare NAME when
    // count < 1.
    void setParameters(const int* values, int count);
    void setParameters(const std::vector<int>& values) {
        setParameters(values.data(), static_cast<int>(values.size()));
    }

    const std::string& getIndicatorName() const { return indicatorName_; }
    const std::vector<int>& getParameters() const { return parameters_; }

protected:
    std::string indicatorName_;
    std::vector<int> parameters_;
};

}  // namespace NData
}  // namespace Velmor
