#pragma once
// Changes the cross-margin lever rate of one coin (0 BTC, 1 LTC).
// Private POST "future/api/changeLeverRate.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class FuturesCrossLeverResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesCrossLeverResponse, ApiResponse)
public:

};

class FuturesCrossLeverRequest : public PrivateRequestKind<FuturesCrossLeverRequest, FuturesCrossLeverResponse> {
    VELMOR_CLASS_ID(FuturesCrossLeverRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& site, int32_t symbol, double leverRate);
        static std::shared_ptr<API::Url> create(const std::string& site, int32_t symbol, double leverRate);
    };

    explicit FuturesCrossLeverRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesCrossLeverResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
