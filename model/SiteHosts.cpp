#include "model/SiteHosts.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/FileUtil.h"
#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

namespace {
// A host name of letters, digits, dots, hyphens and at most one ":port"; anything else
// (a scheme, a path, spaces, '@') is refused so that a URL built from it has this host.
bool isHostText(const std::string& h) {
    if (h.empty() || h.size() > 253) return false;
    int colons = 0;
    for (char c : h) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
        if (!ok) return false;
        if (c == ':') ++colons;
    }
    return colons <= 1 && h.front() != ':' && h.back() != ':';
}

}  // namespace

std::string SiteHostTable::defaultPath() {
    const char* env = std::getenv("VELMOR_SITES_FILE");
    if (env && *env) return env;
    std::string dir = Util::wideToAnsi(Util::getExecutableDirectory());
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "sites.conf";
}

SiteHostTable SiteHostTable::load() { return loadFile(defaultPath()); }

SiteHostTable SiteHostTable::loadFile(const std::string& path) {
    SiteHostTable table;
    std::ifstream in(path);
    if (!in) return table;
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string site, web, push, extra;
        if (!(fields >> site >> web >> push) || (fields >> extra)) continue;
        if (!isHostText(web) || !isHostText(push)) continue;
        if (site == "cn")
            table.cn = SiteHost{web, push};
        else if (site == "com")
            table.com = SiteHost{web, push};
    }
    return table;
}

}  // namespace NData
}  // namespace Velmor
