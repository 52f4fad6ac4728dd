#pragma once
// The spot iceberg orders of one coin (pending or history).
// Private POST "api/showContinuousEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class SpotIcebergOrdersResponse : public ApiResponse {
    VELMOR_CLASS_ID(SpotIcebergOrdersResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> orders;  // list of the trading model; empty until filled
};

class SpotIcebergOrdersRequest : public PrivateRequestKind<SpotIcebergOrdersRequest, SpotIcebergOrdersResponse> {
    VELMOR_CLASS_ID(SpotIcebergOrdersRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const StrategyOrdersParam& p);
        static std::shared_ptr<API::Url> create(const StrategyOrdersParam& p);
    };

    explicit SpotIcebergOrdersRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotIcebergOrdersResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
