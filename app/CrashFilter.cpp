#include "app/CrashFilter.h"

#include "core/FileUtil.h"
#include "platform/system/system.h"

namespace {

// Made before the filter is installed, never freed: the filter runs on a crashed thread.
const std::wstring* g_reportPath = nullptr;

LONG WINAPI topLevelExceptionFilter(EXCEPTION_POINTERS* pointers) {
    if (!g_reportPath) return EXCEPTION_EXECUTE_HANDLER;
    const wchar_t* path = g_reportPath->c_str();
    ::DeleteFileW(path);
    HANDLE file =
        ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file && file != INVALID_HANDLE_VALUE) {
        MINIDUMP_EXCEPTION_INFORMATION info{::GetCurrentThreadId(), pointers, FALSE};
        ::MiniDumpWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr,
                            nullptr);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

std::wstring crashReportPath() { return Velmor::Util::getDocumentsDirectory() + L"/velmor.dmp"; }

void installCrashFilter() {
    if (!g_reportPath) g_reportPath = new std::wstring(crashReportPath());
    ::SetUnhandledExceptionFilter(topLevelExceptionFilter);
}
