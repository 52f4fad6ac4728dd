/*
 * Works out the program's folders from environment variables, the user database, the XDG settings
 * and /proc, and converts paths between wide text and UTF-8. The lookups go from the most specific
 * source to a fallback under the home folder, and an empty string passed between the helpers means
 * that nothing was found. Nothing here creates a folder or checks that one exists.
 */
#include "platform/win32/Folders.h"

#include "platform/win32/Utf8.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace Velmor {
namespace Platform {

namespace {

// An unset variable and an empty one look the same to callers.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

std::string homeFolder() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    // The strings in pw point into this buffer, so it must live until pw_dir has been copied into
    // the returned string.
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr)
        return result->pw_dir;
    return std::string();
}

// folder + tail, where tail starts with "/": one separator between them, also below the root.
std::string below(const std::string& folder, const char* tail) {
    const std::string base = stripTrailingSeparators(folder);
    return (base == "/" ? std::string() : base) + tail;
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string xdgBase(const char* variable, const char* fallback) {
    const std::string v = env(variable);
    // A relative value is ignored, as the XDG rules ask, instead of being resolved against the
    // current directory.
    if (!v.empty() && v[0] == '/') return stripTrailingSeparators(v);
    const std::string home = homeFolder();
    return home.empty() ? std::string() : below(home, fallback);
}

// The documents folder as user-dirs.dirs names it: "$HOME/..." or an absolute path. The
// file is shell syntax, so a later line overrides an earlier one.
std::string documentsFromUserDirs(const std::string& home) {
    const std::string config = xdgBase("XDG_CONFIG_HOME", "/.config");
    if (config.empty()) return std::string();
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    std::string found;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // Only leading blanks are allowed before the key, so a line commented out with # does not
        // match.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"') continue;
        const size_t close = value.find('"', 1);
        if (close == std::string::npos) continue;
        value = value.substr(1, close - 1);
        // With home /home/u, "$HOME/Docs" gives /home/u/Docs. The check of the sixth character
        // keeps a longer name such as $HOMEX from matching; that value is then dropped because it
        // does not start with a slash.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty()) continue;
            found = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
    }
    return found;
}

std::string readExecutableFolder() {
    std::vector<char> buf(4096);
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    const std::string exe(buf.data(), static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return std::string();
    // A program directly below the root, such as /app, has its slash at 0 and would otherwise
    // yield an empty folder.
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

}  // namespace

std::string applicationFolder() {
    // The override is taken as the complete folder: no "/Velmor" is added to it.
    const std::string moved = env("VELMOR_HOME");
    if (!moved.empty()) return stripTrailingSeparators(unifySeparators(moved));
    // Without any home the folder still has a name, so every caller agrees on it; creating
    // it then fails and says so.
    return below(dataHomeFolder(), "/Velmor");
}

std::string dataHomeFolder() { return xdgBase("XDG_DATA_HOME", "/.local/share"); }

std::string documentsFolder() {
    std::string docs = env("XDG_DOCUMENTS_DIR");
    // The environment wins if absolute, then user-dirs.dirs, then Documents below the home folder;
    // with no home and no absolute entry the result is empty.
    if (docs.empty() || docs[0] != '/') {
        const std::string home = homeFolder();
        docs = documentsFromUserDirs(home);
        if (docs.empty() && !home.empty()) docs = below(home, "/Documents");
    }
    return stripTrailingSeparators(unifySeparators(docs));
}

std::string executableFolder() {
    // Read once, on the first call; later calls return the same folder even if the program file
    // has been moved.
    static const std::string cached = readExecutableFolder();
    return cached;
}

// Writes into the caller's buffer without allocating, turning backslashes into slashes. A null
// path gives an empty string and true.
bool widePathToUtf8(const wchar_t* path, char* out, size_t size) {
    if (!out || size == 0) return false;
    size_t n = 0;
    for (const wchar_t* p = path; p && *p; ++p) {
        char bytes[4];
        const size_t len = encodeUtf8(*p == L'\\' ? uint32_t('/') : static_cast<uint32_t>(*p), bytes);
        // Keeps one byte for the terminator and never splits a character: with size 4, "abc" fits,
        // while "abcd" returns false and leaves "abc".
        if (n + len >= size) {
            out[n] = 0;
            return false;
        }
        for (size_t i = 0; i < len; ++i) out[n++] = bytes[i];
    }
    out[n] = 0;
    return true;
}

std::string wideToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    // On Linux wchar_t has 32 bits, so each element is a whole code point and no surrogate pairs
    // need joining.
    for (wchar_t wc : text) appendUtf8(out, static_cast<uint32_t>(wc));
    return out;
}

std::wstring utf8ToWide(const std::string& text) { return decodeUtf8(text); }

}  // namespace Platform
}  // namespace Velmor
