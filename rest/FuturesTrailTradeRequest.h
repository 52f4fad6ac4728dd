/*
 * Declares the trailing-order placement: FuturesTrailTradeParam feeds the Url, and the reply comes
 * back as a strategy response.
 */
#pragma once
// Places a futures trailing order.
// Private POST "future/api/tradeTrack.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// Adds nothing to StrategyApiResponse, so it is the base that decides which reply format decode
// expects.
class FuturesTrailTradeResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(FuturesTrailTradeResponse, StrategyApiResponse)
public:

};

class FuturesTrailTradeRequest : public PrivateRequestKind<FuturesTrailTradeRequest, FuturesTrailTradeResponse> {
    VELMOR_CLASS_ID(FuturesTrailTradeRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesTrailTradeParam& p);
        static std::shared_ptr<API::Url> create(const FuturesTrailTradeParam& p);
    };

    explicit FuturesTrailTradeRequest(std::shared_ptr<NData::Account> account);

    // Selects POST; the value must change together with the endpoint if that ever moves to GET.
    int getMethod() const override { return 1; }
    // Returns the decoded FuturesTrailTradeResponse under its common base, so callers wanting the
    // strategy fields must cast it or use decode.
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesTrailTradeResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
