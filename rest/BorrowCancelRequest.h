/*
 * Declares the cancel request and its reply. The Url is built from a BorrowIdParam, while the
 * account goes to the request's constructor.
 */
#pragma once
// Cancels a borrow order.
// Private POST "api/borrowCancel.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

// Adds no fields to ApiResponse; the separate type gives the request template and the class id a
// reply of their own.
class BorrowCancelResponse : public ApiResponse {
    VELMOR_CLASS_ID(BorrowCancelResponse, ApiResponse)
public:

};

// The class passes itself to its base template together with the response type, so both names must
// change together.
class BorrowCancelRequest : public PrivateRequestKind<BorrowCancelRequest, BorrowCancelResponse> {
    VELMOR_CLASS_ID(BorrowCancelRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const BorrowIdParam& p);
        static std::shared_ptr<API::Url> create(const BorrowIdParam& p);
    };

    explicit BorrowCancelRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<BorrowCancelResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
