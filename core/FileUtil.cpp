#include "core/FileUtil.h"

#include <dirent.h>
#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "core/StringUtil.h"

namespace Velmor {
namespace Util {

namespace {

// "\" and "/" both separate; runs of them count as one.
template <typename S>
S unifySeparators(const S& path) {
    S out;
    out.reserve(path.size());
    for (auto c : path) {
        const bool sep = c == '\\' || c == '/';
        if (sep && !out.empty() && out.back() == '/') continue;
        out.push_back(sep ? '/' : c);
    }
    return out;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

std::string homeDirectory() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr)
        return result->pw_dir;
    return std::string();
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string xdgBase(const char* variable, const char* fallback) {
    const std::string v = env(variable);
    if (!v.empty() && v[0] == '/') return v;
    const std::string home = homeDirectory();
    return home.empty() ? std::string() : home + fallback;
}

std::string stripTrailingSeparators(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool isDirectory(const std::string& nativePath) {
    struct stat st;
    return stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The documents folder as user-dirs.dirs names it: "$HOME/..." or an absolute path.
std::string documentsFromUserDirs(const std::string& home) {
    const std::string config = xdgBase("XDG_CONFIG_HOME", "/.config");
    if (config.empty()) return std::string();
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    std::string found;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"') continue;
        const size_t close = value.find('"', 1);
        if (close == std::string::npos) continue;
        value = value.substr(1, close - 1);
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty()) continue;
            found = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
    }
    return found;
}

std::mutex folderLock;
std::wstring roamingCache;  // guarded by folderLock
std::wstring appDataCache;  // guarded by folderLock
bool appDataCached = false;  // guarded by folderLock

std::wstring computeRoaming() {
    return utf8ToWide(stripTrailingSeparators(xdgBase("XDG_DATA_HOME", "/.local/share")));
}

void listInto(const std::string& dir, const std::wstring& folderText,
              std::vector<FileEntry>& entries) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> names;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "Thumbs.db") continue;
        names.push_back(name);
    }
    closedir(d);
    // The file system's own order is arbitrary; sorted, listings are repeatable.
    std::sort(names.begin(), names.end());
    const std::string base = dir.back() == '/' ? dir : dir + "/";
    for (const std::string& name : names) {
        const std::string path = base + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        const std::wstring wideName = utf8ToWide(name);
        if (wideName.empty()) continue;  // a name that is not UTF-8 cannot be handed on
        if (S_ISDIR(st.st_mode)) {
            listInto(path, folderText + wideName + L"/", entries);
        } else if ((S_ISREG(st.st_mode) && st.st_size > 0) || S_ISLNK(st.st_mode)) {
            entries.push_back(FileEntry{folderText, wideName});
        }
    }
}

}  // namespace

std::string nativePath(const std::wstring& path) { return unifySeparators(wideToAnsi(path)); }

std::string nativePath(const std::string& path) { return unifySeparators(path); }

std::wstring getExecutableDirectory() {
    static const std::wstring cached = [] {
        std::vector<char> buf(4096);
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
        if (n <= 0) return std::wstring();
        const std::string exe(buf.data(), static_cast<size_t>(n));
        const size_t slash = exe.rfind('/');
        if (slash == std::string::npos) return std::wstring();
        return utf8ToWide(exe.substr(0, slash + 1));
    }();
    return cached;
}

std::wstring getRoamingDirectory() {
    std::lock_guard<std::mutex> guard(folderLock);
    if (roamingCache.empty()) roamingCache = computeRoaming();
    return roamingCache;
}

std::wstring getAppDataDirectory() {
    {
        std::lock_guard<std::mutex> guard(folderLock);
        if (appDataCached) return appDataCache;
    }
    const std::string moved = env("VELMOR_HOME");
    std::wstring folder = !moved.empty()
                              ? utf8ToWide(stripTrailingSeparators(unifySeparators(moved)))
                              : getRoamingDirectory() + L"/Velmor";
    std::lock_guard<std::mutex> guard(folderLock);
    if (!appDataCached) {
        appDataCache = folder;
        appDataCached = true;
    }
    return appDataCache;
}

std::wstring getDocumentsDirectory() {
    const std::string home = homeDirectory();
    std::string docs = documentsFromUserDirs(home);
    if (docs.empty() && !home.empty()) docs = home + "/Documents";
    return utf8ToWide(stripTrailingSeparators(unifySeparators(docs)));
}

std::wstring normalizeFolderPath(const std::wstring& path) {
    std::wstring p = unifySeparators(path);
    if (p.empty() || p[0] != L'/') return std::wstring();
    if (p.back() != L'/') p.push_back(L'/');
    return p;
}

bool directoryExists(const std::wstring& folder) {
    const std::wstring p = normalizeFolderPath(folder);
    return !p.empty() && isDirectory(nativePath(p));
}

bool fileExists(const std::wstring& path) {
    if (path.empty()) return false;
    struct stat st;
    return stat(nativePath(path).c_str(), &st) == 0;
}

std::wstring getFileName(const std::wstring& path) {
    std::wstring p = unifySeparators(path);
    if (p.size() > 1 && p.back() == L'/') p.pop_back();
    const size_t slash = p.rfind(L'/');
    return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

std::wstring getUrlFileName(const std::wstring& url) {
    if (url.empty()) return std::wstring();
    const std::wstring name = getFileName(url);
    return name.substr(0, name.find(L'?'));
}

bool createDirectories(const std::wstring& path) {
    const std::string p = stripTrailingSeparators(nativePath(path));
    if (p.empty()) return false;
    // Every prefix before a separator, then the path itself; the root is never created.
    // New folders are private to the user, as XDG asks of data folders.
    for (size_t i = p.find('/', 1);; i = p.find('/', i + 1)) {
        const std::string prefix = i == std::string::npos ? p : p.substr(0, i);
        if (!isDirectory(prefix)) {
            if (mkdir(prefix.c_str(), 0700) != 0 && !(errno == EEXIST && isDirectory(prefix)))
                return false;
        }
        if (i == std::string::npos) break;
    }
    return true;
}

int listFilesRecursive(const wchar_t* folder, std::vector<FileEntry>& entries) {
    if (folder == nullptr || *folder == L'\0') return 1;
    const std::wstring text(folder);
    std::wstring folderText = normalizeFolderPath(text);
    if (folderText.empty()) {  // a relative folder: still report where each file lies
        folderText = unifySeparators(text);
        if (folderText.back() != L'/') folderText.push_back(L'/');
    }
    listInto(nativePath(text), folderText, entries);
    return 0;
}

}  // namespace Util
}  // namespace Velmor
