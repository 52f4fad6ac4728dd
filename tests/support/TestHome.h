#pragma once
// CTest gives every suite its own application folder (VELMOR_HOME); a suite run by hand gets
// a fresh temporary one, so that no test ever touches the user's own files.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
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

// The application folder in use, and a file of its data folder.
inline std::string testHome() { return std::getenv("VELMOR_HOME"); }
inline std::string dataFilePath(const std::string& name) { return testHome() + "/data/" + name; }

inline bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace Testing
}  // namespace Velmor
