#pragma once
// The time left until a contract is delivered.
// Public GET "future/api/deliveryTimer.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class DeliveryTimerResponse : public ApiResponse {
    VELMOR_CLASS_ID(DeliveryTimerResponse, ApiResponse)
public:
    int64_t timer = 0;  // milliseconds until delivery
};

class DeliveryTimerRequest : public PublicRequestKind<DeliveryTimerRequest, DeliveryTimerResponse> {
    VELMOR_CLASS_ID(DeliveryTimerRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const DeliveryTimerParam& p);
        static std::shared_ptr<API::Url> create(const DeliveryTimerParam& p);
    };

    DeliveryTimerRequest();

    int getMethod() const override { return 0; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<DeliveryTimerResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
