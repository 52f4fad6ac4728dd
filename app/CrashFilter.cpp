#include "app/CrashFilter.h"

#include <cstring>
#include <string>

#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "platform/system/system.h"

namespace {

// One place a report can go, with what is said once it is there.
struct ReportPlace {
    std::wstring folder;
    std::wstring path;
    std::string said;  // "velmor: ... <path>\n"
};

// Made before the filter is installed, never freed: the filter runs on a crashed thread and
// must not allocate.
const ReportPlace* g_places = nullptr;
int g_placeCount = 0;

// The folder and each missing folder above it, one level at a time, in a fixed buffer.
void makeFolders(const std::wstring& folder) {
    wchar_t buf[4096];
    const size_t n = folder.size();
    if (n == 0 || n >= sizeof buf / sizeof buf[0]) return;
    std::memcpy(buf, folder.c_str(), (n + 1) * sizeof(wchar_t));
    for (size_t i = 1; i < n; ++i) {
        if (buf[i] != L'/') continue;
        buf[i] = 0;
        ::CreateDirectoryW(buf, nullptr);
        buf[i] = L'/';
    }
    ::CreateDirectoryW(buf, nullptr);
}

bool writeReport(const ReportPlace& place, EXCEPTION_POINTERS* pointers) {
    const wchar_t* path = place.path.c_str();
    ::DeleteFileW(path);
    const DWORD access = GENERIC_WRITE;
    HANDLE file = ::CreateFileW(path, access, FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
        // The folder is missing (a desktop without a Documents folder): made now.
        makeFolders(place.folder);
        file = ::CreateFileW(path, access, FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (!file || file == INVALID_HANDLE_VALUE) return false;
    MINIDUMP_EXCEPTION_INFORMATION info{::GetCurrentThreadId(), pointers, FALSE};
    const bool written =
        ::MiniDumpWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr, nullptr);
    ::CloseHandle(file);
    return written;
}

LONG WINAPI topLevelExceptionFilter(EXCEPTION_POINTERS* pointers) {
    for (int i = 0; i < g_placeCount; ++i) {
        if (!writeReport(g_places[i], pointers)) continue;
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), g_places[i].said.data(),
                    static_cast<DWORD>(g_places[i].said.size()), &written, nullptr);
        break;
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

ReportPlace placeIn(const std::wstring& folder) {
    ReportPlace p;
    p.folder = folder;
    p.path = folder + L"/velmor.dmp";
    p.said = "velmor: the program failed; its crash report is " + Velmor::Util::nativePath(p.path) + "\n";
    return p;
}

}  // namespace

std::wstring crashReportPath() { return Velmor::Util::getDocumentsDirectory() + L"/velmor.dmp"; }

void installCrashFilter() {
    if (!g_places) {
        const std::wstring documents = Velmor::Util::getDocumentsDirectory();
        auto* places = new ReportPlace[2];
        int count = 0;
        // Without a home there is no documents folder: the application folder still has one.
        if (!documents.empty()) places[count++] = placeIn(documents);
        places[count++] = placeIn(Velmor::Util::getAppDataDirectory());
        g_places = places;
        g_placeCount = count;
    }
    ::SetUnhandledExceptionFilter(topLevelExceptionFilter);
}
