#pragma once
// Repays a borrow order.
// Private POST "api/repaySubmit.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class RepaySubmitResponse : public ApiResponse {
    VELMOR_CLASS_ID(RepaySubmitResponse, ApiResponse)
public:
    std::wstring message;  // empty unless the code has a message
};

class RepaySubmitRequest : public PrivateRequestKind<RepaySubmitRequest, RepaySubmitResponse> {
    VELMOR_CLASS_ID(RepaySubmitRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const RepaySubmitParam& p);
        static std::shared_ptr<API::Url> create(const RepaySubmitParam& p);
    };

    explicit RepaySubmitRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<RepaySubmitResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
