/*
 * Declares the banner request, which needs a site but no account, and the response that its
 * decoder fills.
 */
#pragma once
// The activity banner.
// Public GET "api/getAdvertisementList.do".

#include <cstdint>
#include <memory>
#include <string>

#include "rest/HttpRequest.h"
#include "rest/RequestParams.h"

namespace Velmor {
namespace API {

class ActivityResponse : public OS::Object {
    VELMOR_CLASS_ID(ActivityResponse, OS::Object)
public:
    // Check this first: decode fills the strings below only when it is true, and they stay empty
    // even then if no list entry has both.
    bool success = false;
    std::string url;
    std::string imagePath;
};

class ActivityRequest : public PublicRequestKind<ActivityRequest, ActivityResponse> {
    VELMOR_CLASS_ID(ActivityRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        explicit Url(const std::string& site);
        static std::shared_ptr<API::Url> create(const std::string& site);
    };

    ActivityRequest();

    // 0 selects GET; the POST requests return 1.
    int getMethod() const override { return 0; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The reply decoder, also usable without a request.
    static std::shared_ptr<ActivityResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
