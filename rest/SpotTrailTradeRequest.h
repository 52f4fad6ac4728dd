/*
 * Ties together what one trailing-order call needs: a nested Url built from SpotTrailTradeParam,
 * the HTTP method and the parser for the reply. The static decode does the parsing, and
 * parseResponse gives the same object as a plain OS::Object.
 */
#pragma once
// Submits a spot trailing order.
// Private POST "api/strategy/submitTraceEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// Adds no fields to the strategy envelope; the subclass gives this reply a class id of its own.
class SpotTrailTradeResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotTrailTradeResponse, StrategyApiResponse)
public:

};

class SpotTrailTradeRequest : public PrivateRequestKind<SpotTrailTradeRequest, SpotTrailTradeResponse> {
    VELMOR_CLASS_ID(SpotTrailTradeRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const SpotTrailTradeParam& p);
        static std::shared_ptr<API::Url> create(const SpotTrailTradeParam& p);
    };

    explicit SpotTrailTradeRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotTrailTradeResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
