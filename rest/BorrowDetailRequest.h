#pragma once
// The details of one borrow order.
// Private POST "api/borrowDetail.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class BorrowDetailResponse : public ApiResponse {
    VELMOR_CLASS_ID(BorrowDetailResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> details;  // list of the trading model; empty until filled
};

class BorrowDetailRequest : public PrivateRequestKind<BorrowDetailRequest, BorrowDetailResponse> {
    VELMOR_CLASS_ID(BorrowDetailRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const BorrowIdParam& p);
        static std::shared_ptr<API::Url> create(const BorrowIdParam& p);
    };

    explicit BorrowDetailRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<BorrowDetailResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
