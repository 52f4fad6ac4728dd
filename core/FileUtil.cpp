#include "core/FileUtil.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <mutex>

#include "core/StringUtil.h"
#include "platform/win32/Folders.h"

namespace Velmor {
namespace Util {

namespace {

using Platform::stripTrailingSeparators;
using Platform::unifySeparators;

bool isDirectory(const std::string& nativePath) {
    struct stat st;
    return stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folders themselves are decided in the platform layer, so that its own files (lock,
// crash report) and the program's databases agree; here they are cached and made wide.
std::mutex folderLock;
std::wstring roamingCache;   // guarded by folderLock
std::wstring appDataCache;   // guarded by folderLock
bool appDataCached = false;  // guarded by folderLock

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
        const std::string dir = Platform::executableFolder();
        if (dir.empty()) return std::wstring();
        return utf8ToWide(dir.back() == '/' ? dir : dir + "/");
    }();
    return cached;
}

std::wstring getRoamingDirectory() {
    std::lock_guard<std::mutex> guard(folderLock);
    // An unknown folder is asked for again next time.
    if (roamingCache.empty()) roamingCache = utf8ToWide(Platform::dataHomeFolder());
    return roamingCache;
}

std::wstring getAppDataDirectory() {
    std::lock_guard<std::mutex> guard(folderLock);
    if (!appDataCached) {
        appDataCache = utf8ToWide(Platform::applicationFolder());
        appDataCached = true;
    }
    return appDataCache;
}

std::wstring getDocumentsDirectory() { return utf8ToWide(Platform::documentsFolder()); }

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
