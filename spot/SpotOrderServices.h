#pragma once
// The hooks through which the plain order tasks hand their results to the pending and
// history managers of the spot order model: made once by the composition root, which hands
// them to the two managers.
//
// Threading: UI thread, before the first request.

#include <memory>

#include "rest/tasks/SpotOrderTaskHooks.h"

namespace Velmor {
namespace NData {

std::shared_ptr<const TASK::SpotOrderTaskHooks> makeSpotOrderTaskHooks();

}  // namespace NData
}  // namespace Velmor
