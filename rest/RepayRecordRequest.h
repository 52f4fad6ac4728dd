#pragma once
// The repayments of one borrow order.
// Private POST "api/repayRecord.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class RepayRecordResponse : public ApiResponse {
    VELMOR_CLASS_ID(RepayRecordResponse, ApiResponse)
public:
    std::shared_ptr<OS::Object> records;  // list of the trading model; empty until filled
};

class RepayRecordRequest : public PrivateRequestKind<RepayRecordRequest, RepayRecordResponse> {
    VELMOR_CLASS_ID(RepayRecordRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const RepayRecordParam& p);
        static std::shared_ptr<API::Url> create(const RepayRecordParam& p);
    };

    explicit RepayRecordRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<RepayRecordResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
