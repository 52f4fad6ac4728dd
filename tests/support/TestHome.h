#pragma once
// CTest gives every suite its own application folder (VELMOR_HOME); a suite run by hand gets
// a fresh temporary one, so that no test ever touches the user's own files.

#include <cstdlib>
#include <string>

namespace Velmor {
namespace Testing {

// Sets VELMOR_HOME to a new folder /tmp/<prefix>-XXXXXX unless it is set. False when no
// folder could be made.
inline bool ensureTestHome(const char* prefix) {
    if (std::getenv("VELMOR_HOME")) return true;
    std::string folder = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(&folder[0])) return false;
    return setenv("VELMOR_HOME", folder.c_str(), 1) == 0;
}

}  // namespace Testing
}  // namespace Velmor
