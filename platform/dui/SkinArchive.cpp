/*
 * Finds and reads the skin's files, from a zip archive or from a folder. load cleans the name,
 * sends absolute paths straight to disk, and splits relative ones into components before asking
 * openArchive for the archive. Once an archive is open it is the sole source for relative names:
 * an entry it lacks is a failure, and the folder is not tried. The settings and the open handle
 * live in one shared State, and changing a setting closes the archive so that the next relative
 * load looks again.
 */
#include "platform/dui/SkinArchive.h"

#include "platform/dui/UIAttribute.h"
#include "platform/win32/Folders.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <memory>

namespace Velmor {
namespace Dui {

namespace {

// Files beyond this size are refused: nothing in a skin comes near it.
const uint64_t kMaxFileBytes = 64ull << 20;

// The settings and what was found under them; close() resets the last three fields together and
// leaves the settings alone.
struct State {
    std::wstring resourcePath;
    std::wstring zipName;
    // Used for error messages.
    std::string openPath;  // the archive that `zip` is
    zip_t* zip = nullptr;
    // Set even when no archive was found, so a folder skin does not repeat the search on every
    // load.
    bool zipLooked = false;  // the lookup for the current settings has been done
};

State& state() {
    static State s;
    return s;
}

std::wstring normalise(std::wstring p) {
    for (wchar_t& c : p)
        if (c == L'\\') c = L'/';
    return p;
}

// Folders and other special files do not count, so a folder named like the archive is passed over.
bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads in pieces of 64 KiB. On failure *out may hold the part read so far, so callers must go by
// the result.
bool readDiskFile(const std::string& path, std::vector<uint8_t>* out, std::string* why) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        *why = "cannot open " + path;
        return false;
    }
    out->clear();
    uint8_t buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        // Tested before appending, so *out stays within the limit: a file of exactly 64 MiB
        // passes, one byte more is refused.
        if (out->size() + got > kMaxFileBytes) {
            *why = path + " is too large";
            return false;
        }
        out->insert(out->end(), buf, buf + got);
    }
    return true;
}

// A relative resource name split into safe components; false for "..", or an empty name.
bool splitName(const std::wstring& name, std::vector<std::string>* parts) {
    // Expects '/' as the separator, so the name must have been through normalise first; otherwise
    // "..\x" would count as one harmless component.
    std::string utf8 = toUtf8(name);
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t slash = utf8.find('/', start);
        if (slash == std::string::npos) slash = utf8.size();
        std::string part = utf8.substr(start, slash - start);
        // Only a whole component counts: "a..b" is an ordinary name.
        if (part == "..") return false;
        // Empty and "." components vanish, so "a//./b" gives a and b.
        if (!part.empty() && part != ".") parts->push_back(part);
        start = slash + 1;
    }
    return !parts->empty();
}

// Finds folder/parts... matching each component without regard to case.
bool findNoCase(std::string folder, const std::vector<std::string>& parts, std::string* found) {
    // Each round extends folder by one component, using the spelling found on disk.
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string exact = folder + "/" + parts[i];
        struct stat st;
        // The exact spelling wins and saves reading the directory.
        if (::stat(exact.c_str(), &st) == 0) {
            folder = exact;
            continue;
        }
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return false;
        std::string match;
        while (dirent* e = ::readdir(dir)) {
            // If several entries differ only in case, the first one the directory lists is taken.
            if (::strcasecmp(e->d_name, parts[i].c_str()) == 0) {
                match = e->d_name;
                break;
            }
        }
        ::closedir(dir);
        if (match.empty()) return false;
        folder += "/" + match;
    }
    *found = folder;
    // Every component may exist and the result still be a folder, which is not a readable
    // resource.
    return isFile(folder);
}

// Returns the open archive, or null when files come from the folder. The search runs once per
// setting; a candidate that will not open is logged and the next one tried.
zip_t* openArchive() {
    State& s = state();
    if (s.zipLooked) return s.zip;
    s.zipLooked = true;
    if (s.zipName.empty()) return nullptr;
    std::vector<std::string> candidates;
    std::string zipName = toUtf8(s.zipName);
    if (!zipName.empty() && zipName[0] == '/') {
        candidates.push_back(zipName);
    } else {
        // Plain joining works because setResourcePath stores the folder with a trailing '/'.
        if (!s.resourcePath.empty()) candidates.push_back(toUtf8(s.resourcePath) + zipName);
        candidates.push_back(toUtf8(SkinArchive::instancePath()) + zipName);
    }
    for (const std::string& path : candidates) {
        if (!isFile(path)) continue;
        int err = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
        if (!z) {
            debugLog("cannot open the skin archive " + path);
            continue;
        }
        s.zip = z;
        s.openPath = path;
        return z;
    }
    return nullptr;
}

bool readFromZip(zip_t* z, const std::string& name, std::vector<uint8_t>* out, std::string* why) {
    zip_int64_t index = zip_name_locate(z, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) {
        *why = "no " + name + " in " + state().openPath;
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // The size comes from the archive, so it must be known and within the limit before memory is
    // reserved for it.
    if (zip_stat_index(z, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > kMaxFileBytes) {
        *why = "cannot read " + name + " in " + state().openPath;
        return false;
    }
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0);
    if (!f) {
        *why = "cannot read " + name + " in " + state().openPath;
        return false;
    }
    out->resize(static_cast<size_t>(st.size));
    // An empty entry skips the read, and 0 bytes then match its size of 0, so it loads as an empty
    // file.
    zip_int64_t got = out->empty() ? 0 : zip_fread(f, out->data(), st.size);
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
        *why = "cannot read " + name + " in " + state().openPath;
        return false;
    }
    return true;
}

}  // namespace

std::wstring SkinArchive::instancePath() {
    static const std::wstring path = Velmor::Platform::utf8ToWide(Velmor::Platform::executableFolder()) + L"/";
    return path;
}

void SkinArchive::setResourcePath(const std::wstring& path) {
    std::wstring p = normalise(path);
    if (!p.empty() && p.back() != L'/') p.push_back(L'/');
    // Setting the same folder again keeps the open archive.
    if (p != state().resourcePath) {
        close();
        state().resourcePath = p;
    }
}

std::wstring SkinArchive::resourcePath() { return state().resourcePath; }

void SkinArchive::setResourceZip(const std::wstring& name) {
    std::wstring n = normalise(name);
    if (n != state().zipName) {
        close();
        state().zipName = n;
    }
}

std::wstring SkinArchive::resourceZip() { return state().zipName; }

void SkinArchive::close() {
    State& s = state();
    // The archive is only read, so it is discarded without writing anything back. Calling close
    // twice does no harm.
    if (s.zip) zip_discard(s.zip);
    s.zip = nullptr;
    s.openPath.clear();
    s.zipLooked = false;
}

bool SkinArchive::load(const std::wstring& rawName, std::vector<uint8_t>* out, std::string* why) {
    std::wstring name = normalise(rawName);
    // Tested after normalise, so a leading '\' also makes the path absolute.
    if (!name.empty() && name[0] == L'/') return readDiskFile(toUtf8(name), out, why);
    std::vector<std::string> parts;
    if (!splitName(name, &parts)) {
        *why = "refused resource name '" + toUtf8(rawName) + "'";
        return false;
    }
    std::string joined;
    // Rebuilt from the cleaned components, since an archive entry is looked up by its full name:
    // ".\img\a.png" becomes "img/a.png".
    for (const std::string& p : parts) joined += (joined.empty() ? "" : "/") + p;
    if (zip_t* z = openArchive()) return readFromZip(z, joined, out, why);
    // With no resource folder set, the executable's folder serves. Trailing slashes go because
    // findNoCase adds its own; a lone "/" is kept.
    std::string folder = toUtf8(state().resourcePath.empty() ? instancePath() : state().resourcePath);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string path;
    if (!findNoCase(folder, parts, &path)) {
        *why = "no " + joined + " in " + folder;
        return false;
    }
    return readDiskFile(path, out, why);
}

}  // namespace Dui
}  // namespace Velmor
