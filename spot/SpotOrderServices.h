#pragma once
// Connects the spot order model to the REST client at start-up: the decoders of the five
// strategy order lists (the replies are decoded into this model's lists on the pool
// thread), and the hooks through which the plain order tasks hand their results to the
// pending and history managers.
//
// Threading: UI thread, before the first request.

namespace Velmor {
namespace NData {

void installSpotOrderServices();

}  // namespace NData
}  // namespace Velmor
