#pragma once
// One page of an account's plain spot orders (open ones with status 0, finished ones with 2).
// Private POST "api/getOrderHistory.do".

#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/SpotOrder.h"

namespace Velmor {
namespace API {

class SpotOrdersResponse : public ApiResponse {
    VELMOR_CLASS_ID(SpotOrdersResponse, ApiResponse)
public:
    std::shared_ptr<NData::SpotOrderList> orders = std::make_shared<NData::SpotOrderList>();
    std::shared_ptr<NData::Account> account;  // the request's account
};

class SpotOrdersRequest : public PrivateRequestKind<SpotOrdersRequest, SpotOrdersResponse> {
    VELMOR_CLASS_ID(SpotOrdersRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        // Site: the first part of the account's key. "symbol" is "0" for BTC (1), "1" for
        // LTC (2) and left out otherwise; "isClient" goes out again at the end.
        explicit Url(const NData::RequestSpotOrdersParam& p);
        static std::shared_ptr<API::Url> create(const NData::RequestSpotOrdersParam& p);
    };

    explicit SpotOrdersRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // Orders are read only on success; elements that miss a member are skipped.
    static std::shared_ptr<SpotOrdersResponse> decode(const std::string& body,
                                                      const std::shared_ptr<NData::Account>& account);
};

}  // namespace API
}  // namespace Velmor
