#pragma once
// Connects the spot order model to the REST client at start-up: the hooks through which the
// plain order tasks hand their results to the pending and history managers.
//
// Threading: UI thread, before the first request.

namespace Velmor {
namespace NData {

void installSpotOrderServices();

}  // namespace NData
}  // namespace Velmor
