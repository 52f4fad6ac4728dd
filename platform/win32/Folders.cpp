#include "platform/win32/Folders.h"

#include "platform/win32/Utf8.h"

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace Velmor {
namespace Platform {

namespace {
std::string home() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}
std::string stripSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
// Reads XDG_DOCUMENTS_DIR="$HOME/..." from user-dirs.dirs.
std::string documentsFromUserDirs() {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    std::string file = (cfg && *cfg ? std::string(cfg) : home() + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.compare(0, 5, "$HOME") == 0) v = home() + v.substr(5);
        if (!v.empty() && v[0] == '/') return v;
    }
    return std::string();
}
}  // namespace

std::string applicationFolder() {
    if (const char* v = std::getenv("VELMOR_HOME"); v && *v) return stripSlash(v);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return stripSlash(std::string(x) + "/Velmor");
    return home() + "/.local/share/Velmor";
}

std::string documentsFolder() {
    if (const char* v = std::getenv("XDG_DOCUMENTS_DIR"); v && *v) return stripSlash(v);
    std::string d = documentsFromUserDirs();
    return d.empty() ? home() + "/Documents" : stripSlash(d);
}

std::string executableFolder() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    auto slash = p.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

bool widePathToUtf8(const wchar_t* path, char* out, size_t size) {
    if (!out || size == 0) return false;
    size_t n = 0;
    for (const wchar_t* p = path; p && *p; ++p) {
        char bytes[4];
        const size_t len = encodeUtf8(*p == L'\\' ? uint32_t('/') : static_cast<uint32_t>(*p), bytes);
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
    for (wchar_t wc : text) appendUtf8(out, static_cast<uint32_t>(wc));
    return out;
}

std::wstring utf8ToWide(const std::string& text) { return decodeUtf8(text); }

}  // namespace Platform
}  // namespace Velmor
