#pragma once
// The spot OCO orders of one coin (pending or history).
// Private POST "api/strategy/showOCOEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class SpotOcoOrdersResponse : public ApiResponse {
    VELMOR_CLASS_ID(SpotOcoOrdersResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> orders;  // list of the trading model; empty until filled
};

class SpotOcoOrdersRequest : public PrivateRequestKind<SpotOcoOrdersRequest, SpotOcoOrdersResponse> {
    VELMOR_CLASS_ID(SpotOcoOrdersRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const StrategyOrdersParam& p);
        static std::shared_ptr<API::Url> create(const StrategyOrdersParam& p);
    };

    explicit SpotOcoOrdersRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotOcoOrdersResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
