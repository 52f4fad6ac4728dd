/*
 * Describes the call that places a trigger order: SpotTriggerTradeParam becomes a nested Url, the
 * account is given to the constructor, and the reply body comes back as a
 * SpotTriggerTradeResponse. Building the address and decoding a reply need no request object, as
 * create and decode are static.
 */
#pragma once
// Submits a spot trigger order.
// Private POST "api/strategy/submitPlanEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

class SpotTriggerTradeResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotTriggerTradeResponse, StrategyApiResponse)
public:

};

class SpotTriggerTradeRequest : public PrivateRequestKind<SpotTriggerTradeRequest, SpotTriggerTradeResponse> {
    VELMOR_CLASS_ID(SpotTriggerTradeRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const SpotTriggerTradeParam& p);
        static std::shared_ptr<API::Url> create(const SpotTriggerTradeParam& p);
    };

    explicit SpotTriggerTradeRequest(std::shared_ptr<NData::Account> account);

    // 1 stands for POST; TickerInfoRequest, a GET, returns 0.
    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotTriggerTradeResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
