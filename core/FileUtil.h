#pragma once
// The program's folders, and small file and folder operations.
//
// Paths are wide texts. Callers build them the Windows way ("\" between parts, sometimes
// "//"); every function here accepts "\" and "/" alike as the separator and collapses runs
// of them, so such texts name the same file on this platform. Folders returned here end in
// "/" where a trailing separator is part of the contract.
//
// Folders: the application folder is $XDG_DATA_HOME/Velmor (default ~/.local/share/Velmor);
// VELMOR_HOME, when set, replaces it. Documents is the XDG documents folder. The edge rules
// are decided once, in platform/win32/Folders.h; these functions give the same folders as
// wide texts, with the trailing separators and caching described below.
//
// None of these functions throws: failures give empty texts or false.
// Threading: reentrant; the cached folders are filled once under a lock.

#include <string>
#include <vector>

namespace Velmor {
namespace Util {

// The text of a path as the file system wants it (UTF-8, "/" separators, no doubled ones).
std::string nativePath(const std::wstring& path);
std::string nativePath(const std::string& path);

// The running executable's folder, ending in "/". Cached.
std::wstring getExecutableDirectory();
// The folder that holds the application folder: $XDG_DATA_HOME, else ~/.local/share. Empty
// when neither is known (then asked again next time); no trailing separator.
std::wstring getRoamingDirectory();
// VELMOR_HOME if set, else the roaming folder + "/Velmor". Cached on first use. All local
// databases and downloads live below it.
std::wstring getAppDataDirectory();
// The user's documents folder (not created, not cached); empty when unknown.
std::wstring getDocumentsDirectory();

// The folder text with one trailing "/"; empty for an empty or relative path (only
// absolute folders are accepted).
std::wstring normalizeFolderPath(const std::wstring& path);
// True when the folder exists.
bool directoryExists(const std::wstring& folder);
// True when a file or folder exists at the path.
bool fileExists(const std::wstring& path);
// The last part of a path (one trailing separator ignored).
std::wstring getFileName(const std::wstring& path);
// The file name of a URL's path, without its "?" query; empty for an empty URL.
std::wstring getUrlFileName(const std::wstring& url);
// Creates the folder and every missing parent; true when it exists afterwards.
bool createDirectories(const std::wstring& path);

struct FileEntry {
    std::wstring folder;  // the folder holding the file, ending in "/"
    std::wstring name;    // the file name without folder
};
// Appends one entry per non-empty file below the folder, depth first, skipping "Thumbs.db".
// Symbolic links are listed, never followed. Returns 1 for an empty folder text, else 0.
int listFilesRecursive(const wchar_t* folder, std::vector<FileEntry>& entries);

}  // namespace Util
}  // namespace Velmor
