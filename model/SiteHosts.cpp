#include "model/SiteHosts.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

const char kLineForm[] = " (a line is \"site web-host push-host\", the site cn or com)";
const char kBothSites[] = ": it needs a line \"site web-host push-host\" for cn and one for com";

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
    auto refuseFile = [&](const std::string& why) { throw SiteTableError("the site table " + path + " " + why); };
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // Only a file that is not there at all leaves the built-in hosts; one that is there but
        // cannot be read names other hosts that the program does not know.
        if (errno == ENOENT && !mustExist) return table;
        refuseFile(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    if (S_ISDIR(st.st_mode)) refuseFile("is a folder, not a file");
    std::ifstream in(path);
    if (!in) refuseFile(std::string("cannot be read (") + std::strerror(errno) + ")");
    std::string line;
    int number = 0;
    bool cnNamed = false, comNamed = false;
    auto refuse = [&](const std::string& why) {
        throw SiteTableError(path + " line " + std::to_string(number) + ": " + why + kLineForm);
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
        (site == "cn" ? cnNamed : comNamed) = true;
    }
    if (in.bad()) refuseFile("cannot be read to its end");
    // Half a table would send the other site to the production hosts.
    if (!cnNamed && !comNamed) refuseFile(std::string("names no site") + kBothSites);
    if (!cnNamed || !comNamed)
        refuseFile(std::string("names only the site ") + (cnNamed ? "cn" : "com") + kBothSites);
    return table;
}

}  // namespace NData
}  // namespace Velmor
