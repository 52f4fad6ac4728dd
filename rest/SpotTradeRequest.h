#pragma once
// Places a plain spot order (limit or market, buy or sell).
// Private POST "api/trade_v2.do". The trade password travels only in the form body.

#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class SpotTradeResponse : public ApiResponse {
    VELMOR_CLASS_ID(SpotTradeResponse, ApiResponse)
public:
    int32_t errorNum = 0;  // remaining trade-password tries; sets errorCode 10218 when sent
    double orderId = 0;
};

class SpotTradeRequest : public PrivateRequestKind<SpotTradeRequest, SpotTradeResponse> {
    VELMOR_CLASS_ID(SpotTradeRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        // "symbol", "type", "isClient" again, "tradePwd", then by type: "buy_market" "rate" =
        // market value; "sell_market" "amount" = market value; "buy"/"sell" "rate", "amount".
        explicit Url(const SpotTradeRequestParam& p);
        static std::shared_ptr<API::Url> create(const SpotTradeRequestParam& p);
    };

    explicit SpotTradeRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    static std::shared_ptr<SpotTradeResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
