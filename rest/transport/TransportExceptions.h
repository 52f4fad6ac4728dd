#pragma once
// Failures of the HTTPS exchange itself (as opposed to error codes the server answers, which
// arrive in the response). They carry no fields: the failure listeners tell them apart by
// class id only.

#include "core/Exception.h"

namespace Velmor {
namespace API {

// Could not connect, TLS or certificate failure, reply too large, connection reset, bad name...
class ConnectionException : public OS::Exception {
    VELMOR_CLASS_ID(ConnectionException, OS::Exception)
};

// The CA bundle ("root.pem") is missing or holds no usable certificate: no connection can be
// verified, so none is made.
class CaBundleException : public ConnectionException {
    VELMOR_CLASS_ID(CaBundleException, ConnectionException)
};

// The server's certificate was not trusted by the CA bundle (or did not name the host).
class PeerVerificationException : public ConnectionException {
    VELMOR_CLASS_ID(PeerVerificationException, ConnectionException)
};

// The connect limit or the limit on the whole exchange ran out.
class SocketTimeoutException : public OS::Exception {
    VELMOR_CLASS_ID(SocketTimeoutException, OS::Exception)
};

// The server answered with an HTTP status other than 200 (after redirects).
class HttpResponseException : public OS::Exception {
    VELMOR_CLASS_ID(HttpResponseException, OS::Exception)
};

// Building the reply text or decoding it into the response threw.
class JSONException : public OS::Exception {
    VELMOR_CLASS_ID(JSONException, OS::Exception)
};

}  // namespace API
}  // namespace Velmor
