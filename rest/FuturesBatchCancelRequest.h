#pragma once
// Cancels the pending orders of one contract (ids joined by ",").
// Private POST "future/api/batchcancelorder.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class FuturesBatchCancelResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesBatchCancelResponse, ApiResponse)
public:

};

class FuturesBatchCancelRequest : public PrivateRequestKind<FuturesBatchCancelRequest, FuturesBatchCancelResponse> {
    VELMOR_CLASS_ID(FuturesBatchCancelRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesCancelParam& p);
        static std::shared_ptr<API::Url> create(const FuturesCancelParam& p);
    };

    explicit FuturesBatchCancelRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesBatchCancelResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
