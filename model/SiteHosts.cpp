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

SiteHostTable SiteHostTable::load() {
    const char* env = std::getenv("VELMOR_SITES_FILE");
    // Named by the environment, the file must be there; beside the program it may be absent.
    return loadFile(defaultPath(), env && *env);
}

SiteHostTable SiteHostTable::loadFile(const std::string& path, bool mustExist) {
    SiteHostTable table;
    std::ifstream in(path);
    if (!in) {
        if (!mustExist) return table;
        throw SiteTableError("the site table " + path + " cannot be read");
    }
    std::string line;
    int number = 0;
    auto refuse = [&](const std::string& why) {
        throw SiteTableError(path + " line " + std::to_string(number) + ": " + why +
                             " (a line is \"site web-host push-host\", the site cn or com)");
    };
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string site, web, push, extra;
        if (!(fields >> site)) continue;  // blank or comment
        if (site != "cn" && site != "com") refuse("\"" + site + "\" is not a site");
        if (!(fields >> web)) refuse("site " + site + " has no web host");
        if (!(fields >> push)) refuse("site " + site + " has no push host");
        if (fields >> extra) refuse("\"" + extra + "\" follows the push host");
        if (!isHostText(web)) refuse("\"" + web + "\" is not a host name");
        if (!isHostText(push)) refuse("\"" + push + "\" is not a host name");
        (site == "cn" ? table.cn : table.com) = SiteHost{web, push};
    }
    return table;
}

}  // namespace NData
}  // namespace Velmor
