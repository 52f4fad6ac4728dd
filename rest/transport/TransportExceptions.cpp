/*
 * Defines the class ids of the transport exceptions, which isInstanceOf checks such as those in
 * RestLinkNotice::noteOutcome rely on.
 */
#include "rest/transport/TransportExceptions.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(ConnectionException);
VELMOR_DEFINE_CLASS_ID(CaBundleException);
VELMOR_DEFINE_CLASS_ID(PeerVerificationException);
VELMOR_DEFINE_CLASS_ID(SocketTimeoutException);
VELMOR_DEFINE_CLASS_ID(HttpResponseException);
VELMOR_DEFINE_CLASS_ID(JSONException);

}  // namespace API
}  // namespace Velmor
