#pragma once
// The USD/CNY display rate. Always asked of the "com" site.
// Public GET "future/api/allTicker.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class TickerInfoResponse : public OS::Object {
    VELMOR_CLASS_ID(TickerInfoResponse, OS::Object)
public:
    double usdCnyRate = 1.0;
};

class TickerInfoRequest : public PublicRequestKind<TickerInfoRequest, TickerInfoResponse> {
    VELMOR_CLASS_ID(TickerInfoRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& callerSite);
        static std::shared_ptr<API::Url> create(const std::string& callerSite);
    };

    TickerInfoRequest();

    int getMethod() const override { return 0; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<TickerInfoResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
