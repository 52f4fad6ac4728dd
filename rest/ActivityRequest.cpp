/*
 * Builds the address of the banner list for a site and reduces the reply to one banner.
 * parseResponse hands the body to the static decode, which looks at the list only when "result"
 * was read as true.
 */
#include "rest/ActivityRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(ActivityResponse);
VELMOR_DEFINE_CLASS_ID(ActivityRequest);

ActivityRequest::Url::Url(const std::string& site) : VelmorUrl(site) {
    setPath("api/getAdvertisementList.do");

}

std::shared_ptr<API::Url> ActivityRequest::Url::create(const std::string& site) {
    return std::make_shared<Url>(site);
}

ActivityRequest::ActivityRequest() = default;

std::shared_ptr<OS::Object> ActivityRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<ActivityResponse> ActivityRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<ActivityResponse>();
    Json::readTrue(doc, "result", r->success);
    if (r->success) {
        if (const rapidjson::Value* list = Json::findArray(doc, "advertisementList")) {
            for (const auto& ad : list->GetArray()) {
                std::string u, image;
                // Both strings must be read before either is stored, so an entry with only a url
                // leaves no half banner behind. Given {url} and then {url, imagePath}, the second
                // is taken and the loop stops.
                if (Json::readString(ad, "url", u) && Json::readString(ad, "imagePath", image)) {
                    r->url = u;
                    r->imagePath = image;
                    break;
                }
            }
        }
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
