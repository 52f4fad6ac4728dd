#pragma once
// Where layouts and images come from: the archive "skin.zip" (looked for in the resource
// folder, then beside the executable), or, when there is no archive (during development),
// the files of the resource folder itself. Names are matched without regard to case. An
// absolute path is read from disk as it is (the downloaded banner); a relative name may not
// climb out of the skin with "..".
//
// Threads: UI thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace Velmor {
namespace Dui {

class SkinArchive {
public:
    // The folder of the executable, with a trailing '/'.
    static std::wstring instancePath();
    // '\' is taken as '/'; a trailing '/' is added.
    static void setResourcePath(const std::wstring& path);
    static std::wstring resourcePath();
    static void setResourceZip(const std::wstring& name);
    static std::wstring resourceZip();

    // Reads a whole file; on failure answers false and says why in *why.
    static bool load(const std::wstring& name, std::vector<uint8_t>* out, std::string* why);
    // Closes the open archive (the next load opens it again).
    static void close();
};

}  // namespace Dui
}  // namespace Velmor
