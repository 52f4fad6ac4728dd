/*
 * Declares the trailing order cancel as a request and response pair joined through
 * PrivateRequestKind, with a nested Url for its parameters.
 */
#pragma once
// Cancels one spot trailing order.
// Private POST "api/strategy/cancelTraceEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// Has no members beyond StrategyApiResponse, which therefore carries the whole outcome of the
// cancel.
class SpotTrailCancelResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotTrailCancelResponse, StrategyApiResponse)
public:

};

class SpotTrailCancelRequest : public PrivateRequestKind<SpotTrailCancelRequest, SpotTrailCancelResponse> {
    VELMOR_CLASS_ID(SpotTrailCancelRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const StrategyCancelParam& p);
        static std::shared_ptr<API::Url> create(const StrategyCancelParam& p);
    };

    explicit SpotTrailCancelRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    // The return type is the general OS::Object, while the object is a SpotTrailCancelResponse
    // built by decode.
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotTrailCancelResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
