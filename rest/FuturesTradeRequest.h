/*
 * Declares the order placement request. The order is described by a FuturesTradeParam given to the
 * Url, and the outcome arrives as a FuturesTradeResponse.
 */
#pragma once
// Places a futures order.
// Private POST "future/api/trade.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

// Carries no order id of its own; what can be read is what ApiResponse offers.
class FuturesTradeResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesTradeResponse, ApiResponse)
public:

};

class FuturesTradeRequest : public PrivateRequestKind<FuturesTradeRequest, FuturesTradeResponse> {
    VELMOR_CLASS_ID(FuturesTradeRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesTradeParam& p);
        static std::shared_ptr<API::Url> create(const FuturesTradeParam& p);
    };

    explicit FuturesTradeRequest(std::shared_ptr<NData::Account> account);

    // 1 selects POST, as fits a call that changes state on the server.
    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesTradeResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
