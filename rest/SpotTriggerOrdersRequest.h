#pragma once
// The spot trigger orders of one coin (pending or history).
// Private POST "api/strategy/getPlanEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class SpotTriggerOrdersResponse : public ApiResponse {
    VELMOR_CLASS_ID(SpotTriggerOrdersResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> orders;  // list of the trading model; empty until filled
};

class SpotTriggerOrdersRequest : public PrivateRequestKind<SpotTriggerOrdersRequest, SpotTriggerOrdersResponse> {
    VELMOR_CLASS_ID(SpotTriggerOrdersRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const StrategyOrdersParam& p);
        static std::shared_ptr<API::Url> create(const StrategyOrdersParam& p);
    };

    explicit SpotTriggerOrdersRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotTriggerOrdersResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
