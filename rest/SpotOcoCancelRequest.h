/*
 * Declares the OCO cancel as a request and response pair joined through PrivateRequestKind, with a
 * nested Url for its parameters.
 */
#pragma once
// Cancels one spot OCO order.
// Private POST "api/strategy/cancelOCOEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// Carries only the inherited StrategyApiResponse fields; the separate type gives this reply its
// own class id.
class SpotOcoCancelResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotOcoCancelResponse, StrategyApiResponse)
public:

};

class SpotOcoCancelRequest : public PrivateRequestKind<SpotOcoCancelRequest, SpotOcoCancelResponse> {
    VELMOR_CLASS_ID(SpotOcoCancelRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const StrategyCancelParam& p);
        // Returns the base Url type, so the caller holds the address without depending on this
        // nested class.
        static std::shared_ptr<API::Url> create(const StrategyCancelParam& p);
    };

    explicit SpotOcoCancelRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotOcoCancelResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
