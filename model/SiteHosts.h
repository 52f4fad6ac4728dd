#pragma once
// The deployment table of the two sites' hosts: which web (REST) host and which push host
// each site uses. It is read from "sites.conf" beside the executable, or from the file
// named by the environment variable VELMOR_SITES_FILE; sites the file does not name keep
// their built-in hosts.
//
// File format, one site per line, '#' starts a comment:
//     cn   www.velmor.cn    push.velmor.cn
//     com  127.0.0.1:8443   127.0.0.1:9443
// A host may carry ":port" (for the push host it replaces the standard port 10442).
//
// Threading: read once on the UI thread when the site list is made.

#include <string>

namespace Velmor {
namespace NData {

struct SiteHost {
    std::string webHost;
    std::string pushHost;
};

struct SiteHostTable {
    SiteHost cn{"www.velmor.cn", "push.velmor.cn"};
    SiteHost com{"www.velmor.com", "push.velmor.com"};

    // The table of the deployment file (see above); the built-in hosts when there is none.
    static SiteHostTable load();
    // Reads the given file over the built-in hosts; a missing or unreadable file, and any
    // line that is not "site web-host push-host" for a known site, change nothing.
    static SiteHostTable loadFile(const std::string& path);
    // Where load() looks: $VELMOR_SITES_FILE, else "sites.conf" beside the executable.
    static std::string defaultPath();
};

}  // namespace NData
}  // namespace Velmor
