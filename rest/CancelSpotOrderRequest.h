#pragma once
// Cancels one plain spot order.
// Private POST "api/cancelorder.do".

#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class CancelSpotOrderResponse : public ApiResponse {
    VELMOR_CLASS_ID(CancelSpotOrderResponse, ApiResponse)
public:
    std::shared_ptr<NData::Account> account;  // the request's account
    std::wstring orderId;                     // from "order_id" on success
};

class CancelSpotOrderRequest
    : public PrivateRequestKind<CancelSpotOrderRequest, CancelSpotOrderResponse> {
    VELMOR_CLASS_ID(CancelSpotOrderRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        // "symbol": "btc_cny"/"ltc_cny" on "cn", "btc_usd"/"ltc_usd" elsewhere; "order_id";
        // then "isClient" again.
        explicit Url(const NData::RequestCancelSpotOrderParam& p);
        static std::shared_ptr<API::Url> create(const NData::RequestCancelSpotOrderParam& p);
    };

    explicit CancelSpotOrderRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    static std::shared_ptr<CancelSpotOrderResponse> decode(
        const std::string& body, const std::shared_ptr<NData::Account>& account);
};

}  // namespace API
}  // namespace Velmor
