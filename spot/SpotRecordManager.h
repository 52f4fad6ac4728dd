#pragma once
// Made at start-up beside Account2SpotRecordList; holds nothing and does nothing yet: the
// list of spot records has no loader.

#include "core/Object.h"
#include "core/Singleton.h"

namespace Velmor {
namespace NData {

class SpotRecordManager : public OS::Object, public OS::Singleton<SpotRecordManager> {
    VELMOR_CLASS_ID(SpotRecordManager, OS::Object)
};

}  // namespace NData
}  // namespace Velmor
