/*
 * Declares the TWAP cancel as a request and response pair joined through PrivateRequestKind, with
 * a nested Url for its parameters.
 */
#pragma once
// Cancels one spot TWAP order.
// Private POST "api/cancelInitiativeEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// Adds nothing to StrategyApiResponse, so the result of the cancel is read from the inherited
// fields.
class SpotTWAPCancelResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotTWAPCancelResponse, StrategyApiResponse)
public:

};

class SpotTWAPCancelRequest : public PrivateRequestKind<SpotTWAPCancelRequest, SpotTWAPCancelResponse> {
    VELMOR_CLASS_ID(SpotTWAPCancelRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        // Marked explicit, so a StrategyCancelParam, which other cancel requests use too, never
        // turns into this Url by accident.
        explicit Url(const StrategyCancelParam& p);
        static std::shared_ptr<API::Url> create(const StrategyCancelParam& p);
    };

    explicit SpotTWAPCancelRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotTWAPCancelResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
