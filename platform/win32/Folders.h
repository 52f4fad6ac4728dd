#pragma once
// The program's folders: the one place that decides where the application folder, the
// documents folder and the executable's folder are. The core's folder functions give these
// same answers in their own text forms, so that the lock file, the crash report and the
// databases always land in the folders the user expects, whoever asks first.
//
// The rules:
// - home: $HOME when set and not empty, else the user's entry in the password database.
// - data home: $XDG_DATA_HOME when it is an absolute path (a relative one is invalid and
//   ignored, as XDG says), else home + "/.local/share"; empty when no home is known.
// - application folder: $VELMOR_HOME when set and not empty ('\' taken as '/', runs of
//   separators collapsed), else data home + "/Velmor".
// - documents: $XDG_DOCUMENTS_DIR when absolute, else XDG_DOCUMENTS_DIR in user-dirs.dirs
//   (in $XDG_CONFIG_HOME when absolute, else home + "/.config"; "$HOME/..." or an absolute
//   path, the last such line wins), else home + "/Documents".
//
// Threads: any thread. All results are UTF-8 paths without a trailing slash (a lone "/"
// stays). Only the executable's folder is cached: the others read the environment on every
// call (the core caches its own answers).

#include <cstddef>
#include <string>

namespace Velmor {
namespace Platform {

std::string applicationFolder();
std::string dataHomeFolder();
std::string documentsFolder();
// The folder of the running executable; empty when it cannot be read.
std::string executableFolder();

// "\" and "/" both separate; a run of them becomes one "/". For narrow and wide texts.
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

// Drops trailing "/" but keeps a lone root.
template <typename S>
S stripTrailingSeparators(S path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// UTF-32 wide text to UTF-8 with '\' taken as '/'. Writes at most size-1 bytes and a NUL
// into out, without allocating (crash paths use it); false when it did not fit.
bool widePathToUtf8(const wchar_t* path, char* out, size_t size);
std::string wideToUtf8(const std::wstring& text);
std::wstring utf8ToWide(const std::string& text);

}  // namespace Platform
}  // namespace Velmor
