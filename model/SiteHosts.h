#pragma once
// The deployment table of the two sites' hosts: which web (REST) host and which push host
// each site uses. It is read from "sites.conf" beside the executable, or from the file
// named by the environment variable VELMOR_SITES_FILE, and names both sites; without a file
// beside the executable both sites keep their built-in hosts.
//
// File format, one site per line, '#' starts a comment:
//     cn   www.velmor.cn    push.velmor.cn
//     com  127.0.0.1:8443   127.0.0.1:9443
// A host may carry ":port" (for the push host it replaces the standard port 10442); a port
// written with leading zeros is taken as its number ("localhost:00047352" is port 47352).
//
// A table that names other hosts is never half read: a file that is there but cannot be
// read (or is a folder, or a symbolic link to nothing), a file named by VELMOR_SITES_FILE
// that is not there, a file that does not name both sites (an empty one, say), or a line
// that is not "site web-host push-host" for a known site with host names and ports from 1 to
// 65535 (a line without its push host, a second line for a site, say), is an error naming
// the file (and the line) and why; a control byte of the file (a NUL) shows as \xNN, so the
// message is whole. The program refuses to start on it rather than fall back to the
// production hosts: only a file that is absent does.
//
// Threading: read on the UI thread when the site list is made (and checked before that).

#include <stdexcept>
#include <string>

namespace Velmor {
namespace NData {

// What is wrong with the deployment table, naming the file and line.
class SiteTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SiteHost {
    std::string webHost;
    std::string pushHost;
};

struct SiteHostTable {
    SiteHost cn{"www.velmor.cn", "push.velmor.cn"};
    SiteHost com{"www.velmor.com", "push.velmor.com"};

    // The table of the deployment file (see above); the built-in hosts when there is none.
    // Throws SiteTableError.
    static SiteHostTable load();
    // Reads the given file. Throws SiteTableError for a bad file or line, and for an absent
    // file when mustExist (else the built-in hosts answer).
    static SiteHostTable loadFile(const std::string& path, bool mustExist = true);
    // Where load() looks: $VELMOR_SITES_FILE, else "sites.conf" beside the executable.
    static std::string defaultPath();
};

}  // namespace NData
}  // namespace Velmor
