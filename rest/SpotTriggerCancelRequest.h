/*
 * Joins the address, the HTTP method and the reply parser of the cancel call in one request type.
 * StrategyCancelParam feeds the nested Url, and the reply comes back through parseResponse or,
 * with its exact type, through decode.
 */
#pragma once
// Cancels one spot trigger order.
// Private POST "api/strategy/cancelPlanEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

class SpotTriggerCancelResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotTriggerCancelResponse, StrategyApiResponse)
public:

};

class SpotTriggerCancelRequest : public PrivateRequestKind<SpotTriggerCancelRequest, SpotTriggerCancelResponse> {
    VELMOR_CLASS_ID(SpotTriggerCancelRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const StrategyCancelParam& p);
        // The return type is written API::Url because plain Url inside this class means the nested
        // class itself.
        static std::shared_ptr<API::Url> create(const StrategyCancelParam& p);
    };

    explicit SpotTriggerCancelRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotTriggerCancelResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
