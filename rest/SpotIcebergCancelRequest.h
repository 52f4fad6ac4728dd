/*
 * Declares the cancel request and its response, tied together through PrivateRequestKind. A caller
 * makes a Url from StrategyCancelParam, creates the request for an account, and receives the
 * decoded reply as a SpotIcebergCancelResponse.
 */
#pragma once
// Cancels one spot iceberg order.
// Private POST "api/cancelContinuousEntrust.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"
#include "rest/StrategyApiResponse.h"

namespace Velmor {
namespace API {

// Adds no fields of its own; the outcome is read from StrategyApiResponse.
class SpotIcebergCancelResponse : public StrategyApiResponse {
    VELMOR_CLASS_ID(SpotIcebergCancelResponse, StrategyApiResponse)
public:

};

class SpotIcebergCancelRequest : public PrivateRequestKind<SpotIcebergCancelRequest, SpotIcebergCancelResponse> {
    VELMOR_CLASS_ID(SpotIcebergCancelRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const StrategyCancelParam& p);
        static std::shared_ptr<API::Url> create(const StrategyCancelParam& p);
    };

    explicit SpotIcebergCancelRequest(std::shared_ptr<NData::Account> account);

    // 1 equals HttpsExchange::kPost, whose parameters travel in the form body.
    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<SpotIcebergCancelResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
