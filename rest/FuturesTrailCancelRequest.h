/*
 * Declares the trailing-order cancel, built like the plain cancel but with a strategy reply. Both
 * use the same parameter struct, so the class chosen by the caller settles the endpoint.
 */
#pragma once
// Cancels one futures trailing order.
// Private POST "future/api/cancelTrack.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// The base here is StrategyApiResponse, and the class id macro must name that same base; decode
// fills the object through its parser.
class FuturesTrailCancelResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(FuturesTrailCancelResponse, StrategyApiResponse)
public:

};

class FuturesTrailCancelRequest : public PrivateRequestKind<FuturesTrailCancelRequest, FuturesTrailCancelResponse> {
    VELMOR_CLASS_ID(FuturesTrailCancelRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesCancelParam& p);
        static std::shared_ptr<API::Url> create(const FuturesCancelParam& p);
    };

    explicit FuturesTrailCancelRequest(std::shared_ptr<NData::Account> account);

    // Selects POST for the cancelTrack path.
    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesTrailCancelResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
