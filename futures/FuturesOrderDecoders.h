#pragma once
// Puts the decoders of the futures order and trail-order lists into the REST client, which
// calls them while it decodes the order-list replies on its pool threads.
//
// Threading: UI thread, once at start-up before the first request.

namespace Velmor {
namespace NData {

void installFuturesOrderDecoders();

}  // namespace NData
}  // namespace Velmor
