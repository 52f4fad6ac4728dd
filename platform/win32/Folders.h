#pragma once
// Where the platform layer keeps and finds its files, and the path conversion its file
// calls use. The program's own folder functions live in the core runtime; these serve the
// layer (lock file, instance socket, crash report, sound file).
//
// Threads: any thread. All results are UTF-8 paths without a trailing slash.

#include <cstddef>
#include <string>

namespace Velmor {
namespace Platform {

// $VELMOR_HOME, else $XDG_DATA_HOME/Velmor, else ~/.local/share/Velmor.
std::string applicationFolder();
// $XDG_DOCUMENTS_DIR (also read from user-dirs.dirs), else ~/Documents.
std::string documentsFolder();
// The folder of the running executable.
std::string executableFolder();

// UTF-32 wide text to UTF-8 with '\' taken as '/'. Writes at most size-1 bytes and a NUL
// into out, without allocating (crash paths use it); false when it did not fit.
bool widePathToUtf8(const wchar_t* path, char* out, size_t size);
std::string wideToUtf8(const std::wstring& text);
std::wstring utf8ToWide(const std::string& text);

}  // namespace Platform
}  // namespace Velmor
