#pragma once
// The lending state of one currency.
// Private POST "api/borrows.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class BorrowsResponse : public ApiResponse {
    VELMOR_CLASS_ID(BorrowsResponse, ApiResponse)
public:
    int32_t currency = 1;  // 0 cash, 1 BTC, 2 LTC
    std::shared_ptr<OS::Object> info;  // borrow info of the spot trading model
};

class BorrowsRequest : public PrivateRequestKind<BorrowsRequest, BorrowsResponse> {
    VELMOR_CLASS_ID(BorrowsRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const BorrowsParam& p);
        static std::shared_ptr<API::Url> create(const BorrowsParam& p);
    };

    explicit BorrowsRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<BorrowsResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
