#pragma once
// One page of the borrow orders.
// Private POST "api/borrowRecord.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class BorrowRecordResponse : public ApiResponse {
    VELMOR_CLASS_ID(BorrowRecordResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> borrows;  // list of the trading model; empty until filled
};

class BorrowRecordRequest : public PrivateRequestKind<BorrowRecordRequest, BorrowRecordResponse> {
    VELMOR_CLASS_ID(BorrowRecordRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const BorrowRecordParam& p);
        static std::shared_ptr<API::Url> create(const BorrowRecordParam& p);
    };

    explicit BorrowRecordRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<BorrowRecordResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
