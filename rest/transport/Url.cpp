/*
 * Assembles the texts of a request's address from scheme, host, path and parameters. Values are
 * encoded as they are added, so getQuery only joins them and must not encode again. VelmorUrl
 * fills in scheme and host from the site list and leaves the path empty, to be given through
 * setPath.
 */
#include "rest/transport/Url.h"

#include "core/StringUtil.h"
#include "core/Exception.h"
#include "model/ExchangeList.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(Url);

Url::Url(std::string s, std::string h, std::string p)
    : scheme(std::move(s)), host(std::move(h)), path(std::move(p)) {}

Url::~Url() {
    for (auto& param : params) Util::secureErase(param.second);
}

void Url::addParam(const std::string& key, const std::string& value) {
    params.emplace_back(key, Util::urlEncode(value));
}

void Url::addIntParam(const std::string& key, int32_t value) {
    params.emplace_back(key, Util::intToString(value));
}

void Url::addDoubleParam(const std::string& key, double value) {
    params.emplace_back(key, Util::doubleToString(value, -1, false));
}

std::string Url::getReferer() const { return scheme + "://" + host; }

std::string Url::getBaseUrl() const { return scheme + "://" + host + "/" + path; }

std::string Url::getQuery() const {
    std::string q;
    size_t n = 0;
    // The 2 covers "=" and "&", so appending never outgrows the reserve: a=1&b=2 reserves 8 bytes
    // and uses 7.
    for (const auto& p : params) n += p.first.size() + p.second.size() + 2;
    q.reserve(n);
    for (size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        if (i) q += '&';
        q += p.first;
        q += '=';
        q += p.second;
    }
    return q;
}

std::string Url::getFullUrl() const { return getBaseUrl() + "?" + getQuery(); }

namespace {
// The site's web host; Exception for a site the list does not hold.
std::string siteWebHost(const std::string& site) {
    NData::ExchangeList* sites = NData::ExchangeList::getInstance();
    if (!sites) throw OS::Exception();
    return sites->get(site)->webHost;
}
}  // namespace

// The host lookup runs while the base is being initialised, so when it throws, no object comes
// into being.
VelmorUrl::VelmorUrl(const std::string& s) : Url("https", siteWebHost(s), std::string()), site(s) {
    addParam("isClient", "5");
}

}  // namespace API
}  // namespace Velmor
