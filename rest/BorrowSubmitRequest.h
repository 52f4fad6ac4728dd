/*
 * Declares the request that places a borrow order and its reply, which extends the common response
 * with a numeric code.
 */
#pragma once
// Submits a borrow order.
// Private POST "api/borrowSubmit.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class BorrowSubmitResponse : public ApiResponse {
    VELMOR_CLASS_ID(BorrowSubmitResponse, ApiResponse)
public:
    // Starts at 0, so a 0 here may also mean that no code was read; judge the outcome by the
    // inherited success flag.
    int32_t resultCode = 0;
};

class BorrowSubmitRequest : public PrivateRequestKind<BorrowSubmitRequest, BorrowSubmitResponse> {
    VELMOR_CLASS_ID(BorrowSubmitRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const BorrowSubmitParam& p);
        static std::shared_ptr<API::Url> create(const BorrowSubmitParam& p);
    };

    // Takes the account only; the order's own values travel in the BorrowSubmitParam given to Url.
    explicit BorrowSubmitRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<BorrowSubmitResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
