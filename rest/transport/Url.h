#pragma once
// The target of a REST request: scheme, host, path and an ordered list of parameters. The
// transport turns it into the request line, the form body and the referer.
//
// Parameter values are stored in wire form: addParam percent-encodes (every byte but an ASCII
// letter or digit), the number adders store plain digits. Keys are stored as given. Order is
// insertion order and is the order on the wire; a key added twice gives two pairs.
//
// Threading: built on the UI thread by a task, then only read (also on the pool thread that
// runs the exchange).

#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"

namespace Velmor {
namespace API {

class Url : public OS::Object {
    VELMOR_CLASS_ID(Url, OS::Object)
public:
    Url() = default;
    Url(std::string scheme, std::string host, std::string path);
    // Parameters may hold secrets (a trade password): their bytes are overwritten.
    ~Url() override;

    void addParam(const std::string& key, const std::string& value);
    void addIntParam(const std::string& key, int32_t value);
    // Fixed-point with six decimals: 10 becomes 10.000000.
    void addDoubleParam(const std::string& key, double value);

    std::string getReferer() const;   // scheme "://" host
    std::string getBaseUrl() const;   // scheme "://" host "/" path
    std::string getQuery() const;     // key=value pairs joined by "&"; empty without pairs
    std::string getFullUrl() const;   // base "?" query ("?" even for an empty query)

    const std::string& getScheme() const { return scheme; }
    const std::string& getHost() const { return host; }
    const std::string& getPath() const { return path; }
    const std::vector<std::pair<std::string, std::string>>& getParams() const { return params; }

    void setScheme(std::string s) { scheme = std::move(s); }
    void setHost(std::string h) { host = std::move(h); }
    void setPath(std::string p) { path = std::move(p); }

protected:
    std::string scheme;
    std::string host;
    std::string path;
    std::vector<std::pair<std::string, std::string>> params;
};

// A Url bound to one of the two sites: https, the site's web host, and "isClient"="5" as the
// first parameter. Shares Url's class id.
class VelmorUrl : public Url {
public:
    // Throws Exception for a site code the site list does not hold.
    explicit VelmorUrl(const std::string& site);

    const std::string& getSite() const { return site; }

protected:
    std::string site;
};

}  // namespace API
}  // namespace Velmor
