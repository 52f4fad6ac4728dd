/*
 * Declares the single-order cancel: an address built from FuturesCancelParam, a request tied to an
 * account, and a reply limited to the common fields.
 */
#pragma once
// Cancels one futures order.
// Private POST "future/api/cancelorder.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class FuturesOrderCancelResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesOrderCancelResponse, ApiResponse)
public:

};

// The two template arguments bind the request to its response type; a copy of this class for
// another endpoint must change both, along with the class id.
class FuturesOrderCancelRequest : public PrivateRequestKind<FuturesOrderCancelRequest, FuturesOrderCancelResponse> {
    VELMOR_CLASS_ID(FuturesOrderCancelRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesCancelParam& p);
        // Returns the base Url type, so callers do not depend on the nested class.
        static std::shared_ptr<API::Url> create(const FuturesCancelParam& p);
    };

    explicit FuturesOrderCancelRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesOrderCancelResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
