/*
 * Declares the TWAP order submission as a request and response pair joined through
 * PrivateRequestKind, with a nested Url that builds the parameters.
 */
#pragma once
// Submits a spot TWAP order.
// Private POST "api/submitInitiativeEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// Holds only what StrategyApiResponse provides; a reply field specific to TWAP orders would need a
// member here and a read in decode.
class SpotTWAPTradeResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotTWAPTradeResponse, StrategyApiResponse)
public:

};

class SpotTWAPTradeRequest : public PrivateRequestKind<SpotTWAPTradeRequest, SpotTWAPTradeResponse> {
    VELMOR_CLASS_ID(SpotTWAPTradeRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const SpotTWAPTradeParam& p);
        static std::shared_ptr<API::Url> create(const SpotTWAPTradeParam& p);
    };

    explicit SpotTWAPTradeRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotTWAPTradeResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
