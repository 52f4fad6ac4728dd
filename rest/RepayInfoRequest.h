#pragma once
// What repaying one borrow order costs.
// Private POST "api/repayInfo.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

// What a repayment costs.
class RepayInfo : public OS::Object {
    VELMOR_CLASS_ID(RepayInfo, OS::Object)
public:
    double backMoney = 0;
    double money = 0;
    int32_t symbol = 1;
};
class RepayInfoResponse : public ApiResponse {
    VELMOR_CLASS_ID(RepayInfoResponse, ApiResponse)
public:
    RepayInfo repayInfo;
};

class RepayInfoRequest : public PrivateRequestKind<RepayInfoRequest, RepayInfoResponse> {
    VELMOR_CLASS_ID(RepayInfoRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const RepayInfoParam& p);
        static std::shared_ptr<API::Url> create(const RepayInfoParam& p);
    };

    explicit RepayInfoRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<RepayInfoResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
