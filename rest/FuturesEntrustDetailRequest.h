/*
 * Pairs a paged query with a response that owns the decoded deals. Url::create takes a
 * FuturesOrderQuery, and parseResponse returns the typed response as a plain OS::Object pointer,
 * so generic code can handle it.
 */
#pragma once
// The deals of one futures order.
// Private GET "future/api/entrustDetail.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/FuturesDetailItem.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class FuturesEntrustDetailResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesEntrustDetailResponse, ApiResponse)
public:
    // Held by value, so it exists even when the reply failed; check success before reading an
    // empty list as "no deals".
    FuturesDetailList details;
};

class FuturesEntrustDetailRequest : public PrivateRequestKind<FuturesEntrustDetailRequest, FuturesEntrustDetailResponse> {
    VELMOR_CLASS_ID(FuturesEntrustDetailRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesOrderQuery& p);
        static std::shared_ptr<API::Url> create(const FuturesOrderQuery& p);
    };

    explicit FuturesEntrustDetailRequest(std::shared_ptr<NData::Account> account);

    // 0 selects GET, unlike the order and margin requests, which return 1 for POST.
    int getMethod() const override { return 0; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesEntrustDetailResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
