/*
 * Declares the OCO order submission as a request and response pair joined through
 * PrivateRequestKind, with a nested Url that builds the parameters from SpotOcoTradeParam.
 */
#pragma once
// Submits a spot OCO order.
// Private POST "api/strategy/submitOCOEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// Has no fields of its own, so the outcome of a submission is read through StrategyApiResponse.
class SpotOcoTradeResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotOcoTradeResponse, StrategyApiResponse)
public:

};

class SpotOcoTradeRequest : public PrivateRequestKind<SpotOcoTradeRequest, SpotOcoTradeResponse> {
    VELMOR_CLASS_ID(SpotOcoTradeRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const SpotOcoTradeParam& p);
        static std::shared_ptr<API::Url> create(const SpotOcoTradeParam& p);
    };

    explicit SpotOcoTradeRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    // Callers get the base OS::Object type; the object itself is the SpotOcoTradeResponse that
    // decode creates.
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotOcoTradeResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
