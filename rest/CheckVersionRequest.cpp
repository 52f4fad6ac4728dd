/*
 * Asks a site for the newest program version and copies the reply into a plain response. There is
 * no success flag here: decode tries to read each field whatever the result code says.
 */
#include "rest/CheckVersionRequest.h"

#include "core/StringUtil.h"
#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(CheckVersionResponse);
VELMOR_DEFINE_CLASS_ID(CheckVersionRequest);

CheckVersionRequest::Url::Url(const std::string& site) : VelmorUrl(site) {
    setPath("api/checkVersion.do");

}

std::shared_ptr<API::Url> CheckVersionRequest::Url::create(const std::string& site) {
    return std::make_shared<Url>(site);
}

CheckVersionRequest::CheckVersionRequest() = default;

std::shared_ptr<OS::Object> CheckVersionRequest::parseResponse(const std::string& body) { return decode(body); }

std::shared_ptr<CheckVersionResponse> CheckVersionRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<CheckVersionResponse>();
    Json::readInt(doc, "resultCode", r->resultCode);
    std::string context;
    // The text arrives as UTF-8 but the response keeps it wide, so it is read into a local string
    // and converted only if that worked.
    if (Json::readString(doc, "context", context)) r->context = Util::utf8ToWide(context);
    Json::readString(doc, "version", r->version);
    Json::readString(doc, "path", r->path);
    Json::readString(doc, "md5", r->md5);
    return r;
}

}  // namespace API
}  // namespace Velmor
