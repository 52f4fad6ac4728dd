#include "model/SiteHosts.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/FileUtil.h"
#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

namespace {
// A host name of letters, digits, dots and hyphens, with at most one ":port"; anything else
// (a scheme, a path, spaces, '@') is refused so that a URL built from it has this host.
// Empty when the text is such a host, else why not.
std::string hostProblem(const std::string& h) {
    static const char kHostCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";
    if (h.empty() || h.size() > 253) return "is not a host name";
    const size_t colon = h.find(':');
    const std::string name = h.substr(0, colon);
    if (name.empty() || name.find_first_not_of(kHostCharacters) != std::string::npos) return "is not a host name";
    if (colon == std::string::npos) return std::string();
    // Anything but the characters of a host name after the colon (a path, a second colon)
    // makes it no host at all; a word or a sign there is a port that is not a number.
    const std::string port = h.substr(colon + 1);
    if (port.find_first_not_of(kHostCharacters) != std::string::npos) return "is not a host name";
    if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) return "has a port that is not a number";
    // Digits only: compared as a number without overflow however many there are.
    const size_t first = port.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? std::string("0") : port.substr(first);
    if (digits.size() > 5 || std::stol(digits) < 1 || std::stol(digits) > 65535)
        return "has a port out of range (1 to 65535)";
    return std::string();
}

// A checked host with its port as the plain number: the links read "00443" as no port at
// all, so a padded port that passed the check would fail every connection for good.
std::string withPlainPort(const std::string& h) {
    const size_t colon = h.find(':');
    if (colon == std::string::npos) return h;
    const size_t first = h.find_first_not_of('0', colon + 1);
    return h.substr(0, colon + 1) + h.substr(first);
}

// Outside text as a message shows it: a control byte (a NUL above all, which would end the
// message where it stands) is written as \xNN, so the message is whole and the line can be
// found in the file.
std::string shown(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '\\') {
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\x%02X", b);
            out += esc;
        } else {
            out += c;
        }
    }
    return out;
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
    auto refuseFile = [&](const std::string& why) {
        throw SiteTableError("the site table " + shown(path) + " " + why);
    };
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        // Only a file that is not there at all leaves the built-in hosts; one that is there but
        // cannot be read names other hosts that the program does not know. A link is there,
        // whether or not what it points to is.
        struct stat link;
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            refuseFile("is a symbolic link to a file that is not there");
        if (error == ENOENT && !mustExist) return table;
        refuseFile(std::string("cannot be read (") + std::strerror(error) + ")");
    }
    if (S_ISDIR(st.st_mode)) refuseFile("is a folder, not a file");
    std::ifstream in(path);
    if (!in) refuseFile(std::string("cannot be read (") + std::strerror(errno) + ")");
    std::string line;
    int number = 0;
    int cnLine = 0, comLine = 0;  // the line that named each site, 0 while none has
    auto refuse = [&](const std::string& why) {
        throw SiteTableError(shown(path) + " line " + std::to_string(number) + ": " + why + kLineForm);
    };
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string site, web, push, extra;
        if (!(fields >> site)) continue;  // blank or comment
        if (site != "cn" && site != "com") refuse("\"" + shown(site) + "\" is not a site");
        int& named = site == "cn" ? cnLine : comLine;
        // Which of two lines would hold is anybody's guess: neither does.
        if (named != 0) refuse("a second line for the site " + site + " (the first is line " + std::to_string(named) + ")");
        if (!(fields >> web)) refuse("site " + site + " has no web host");
        if (!(fields >> push)) refuse("site " + site + " has no push host");
        if (fields >> extra) refuse("\"" + shown(extra) + "\" follows the push host");
        for (const std::string* host : {&web, &push}) {
            const std::string problem = hostProblem(*host);
            if (!problem.empty()) refuse("\"" + shown(*host) + "\" " + problem);
        }
        (site == "cn" ? table.cn : table.com) = SiteHost{withPlainPort(web), withPlainPort(push)};
        named = number;
    }
    if (in.bad()) refuseFile("cannot be read to its end");
    // Half a table would send the other site to the production hosts.
    if (cnLine == 0 && comLine == 0) refuseFile(std::string("names no site") + kBothSites);
    if (cnLine == 0 || comLine == 0)
        refuseFile(std::string("names only the site ") + (cnLine != 0 ? "cn" : "com") + kBothSites);
    return table;
}

}  // namespace NData
}  // namespace Velmor
