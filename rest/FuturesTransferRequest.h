#pragma once
// Moves money between the spot and the futures account.
// Private POST "future/api/devolveFutureMoney.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class FuturesTransferResponse : public ApiResponse {
    VELMOR_CLASS_ID(FuturesTransferResponse, ApiResponse)
public:

};

class FuturesTransferRequest : public PrivateRequestKind<FuturesTransferRequest, FuturesTransferResponse> {
    VELMOR_CLASS_ID(FuturesTransferRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const FuturesTransferParam& p);
        static std::shared_ptr<API::Url> create(const FuturesTransferParam& p);
    };

    explicit FuturesTransferRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<FuturesTransferResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
