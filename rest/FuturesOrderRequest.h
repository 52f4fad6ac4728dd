#pragma once
// The futures orders of one coin.
// Private POST "future/api/getorder.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class FuturesOrderResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesOrderResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> orders;  // list of the trading model; empty until filled
};

class FuturesOrderRequest : public PrivateRequestKind<FuturesOrderRequest, FuturesOrderResponse> {
    VELMOR_CLASS_ID(FuturesOrderRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesOrderRequestParam& p);
        static std::shared_ptr<API::Url> create(const FuturesOrderRequestParam& p);
    };

    explicit FuturesOrderRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesOrderResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
