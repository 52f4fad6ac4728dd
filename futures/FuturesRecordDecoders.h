#pragma once
// Puts the futures model's decoders of the futures account and the positions into the
// REST client, which calls them while it decodes the user-information and holding replies
// on its pool threads.
//
// Threading: UI thread, once at start-up before the first request.

namespace Velmor {
namespace NData {

void installFuturesRecordDecoders();

}  // namespace NData
}  // namespace Velmor
