/*
 * Declares the request, its address builder and its reply type for closing a position. A caller
 * fills a FuturesDealAllParam, gets the address from Url::create and creates the request from an
 * account.
 */
#pragma once
// Closes a whole futures position.
// Private POST "future/api/futureDealAll.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

// Adds no data to ApiResponse; the separate type gives this reply its own class id and its own
// template argument below.
class FuturesDealAllResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesDealAllResponse, ApiResponse)
public:

};

class FuturesDealAllRequest : public PrivateRequestKind<FuturesDealAllRequest, FuturesDealAllResponse> {
    VELMOR_CLASS_ID(FuturesDealAllRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesDealAllParam& p);
        static std::shared_ptr<API::Url> create(const FuturesDealAllParam& p);
    };

    explicit FuturesDealAllRequest(std::shared_ptr<NData::Account> account);

    // Must agree with the POST that the endpoint expects; 0 would mean GET.
    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesDealAllResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
