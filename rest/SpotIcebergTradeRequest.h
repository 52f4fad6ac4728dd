/*
 * Declares the iceberg order submission as a request and response pair, tied together by the
 * PrivateRequestKind template arguments, with a nested Url that builds the parameters.
 */
#pragma once
// Submits a spot iceberg order.
// Private POST "api/submitContinuousEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// Adds no fields of its own: what a caller can read from the reply is what StrategyApiResponse
// holds.
class SpotIcebergTradeResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotIcebergTradeResponse, StrategyApiResponse)
public:

};

class SpotIcebergTradeRequest : public PrivateRequestKind<SpotIcebergTradeRequest, SpotIcebergTradeResponse> {
    VELMOR_CLASS_ID(SpotIcebergTradeRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const SpotIcebergTradeParam& p);
        static std::shared_ptr<API::Url> create(const SpotIcebergTradeParam& p);
    };

    explicit SpotIcebergTradeRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    // Returns the result as a plain OS::Object; the object behind it is a SpotIcebergTradeResponse
    // made by decode.
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotIcebergTradeResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
