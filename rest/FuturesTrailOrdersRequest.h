#pragma once
// The futures trailing orders of one coin.
// Private POST "future/api/listTrack.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class FuturesTrailOrdersResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesTrailOrdersResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> trailOrders;  // list of the trading model; empty until filled
};

class FuturesTrailOrdersRequest : public PrivateRequestKind<FuturesTrailOrdersRequest, FuturesTrailOrdersResponse> {
    VELMOR_CLASS_ID(FuturesTrailOrdersRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesTrailOrdersParam& p);
        static std::shared_ptr<API::Url> create(const FuturesTrailOrdersParam& p);
    };

    explicit FuturesTrailOrdersRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesTrailOrdersResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
