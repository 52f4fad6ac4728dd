#pragma once
// The system services of our Win32 stand-in, apart from messaging and windows: process and
// file handles, the named mutex, the shell's "open", the alert sound and the crash report.
// They live in their own library so that code which only needs the message loop does not
// pull in the audio device or the crash handler.

#include "platform/win32/win32.h"

// ---- handles, processes ----
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
BOOL CloseHandle(HANDLE hObject);
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
// Ends the process at once with the code: no exit handlers, no static destructors, no
// flushing (the quit fallback relies on nothing of the program running any more).
[[noreturn]] void ExitProcess(UINT uExitCode);

// Named mutex: a lock file in the application folder; the first owner also answers a second
// start's request to raise its window.
#define MUTEX_ALL_ACCESS 0x1F0001
HANDLE CreateMutexW(void* lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
HANDLE OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);

// Shell: "open" of an https address on a site host (http there is upgraded); anything else
// is refused. Returns a value above 32 on success.
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, int nShowCmd);
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
struct SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG_PTR fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    void* hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
// Runs a local file only when the program has declared it verified (see ShellPolicy.h).
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* pExecInfo);

// Sound: RIFF PCM through the audio device on its own thread; silent (and TRUE) without one.
#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_LOOP 0x0008
#define SND_PURGE 0x0040
#define SND_FILENAME 0x00020000L
BOOL PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);

// Files (paths take '\' as '/').
#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define FILE_ATTRIBUTE_NORMAL 0x00000080
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, void* lpSecurityAttributes,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL WriteFile(HANDLE hFile, const void* lpBuffer, DWORD nNumberOfBytesToWrite, DWORD* lpNumberOfBytesWritten,
               void* lpOverlapped);
BOOL DeleteFileW(LPCWSTR lpFileName);
// One folder level; fails (ERROR_ALREADY_EXISTS) for a folder that is there. Safe in a
// crash filter: no allocation.
BOOL CreateDirectoryW(LPCWSTR lpPathName, void* lpSecurityAttributes);
// The process's standard error stream (never closed by the caller).
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))
HANDLE GetStdHandle(DWORD nStdHandle);

// Crash report: fatal signals and std::terminate reach the filter with a description of the
// fault; MiniDumpWriteDump writes a text report (signal, address, thread, backtrace, module
// list) and never memory contents.
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_MAXIMUM_PARAMETERS 15
struct EXCEPTION_RECORD {
    DWORD ExceptionCode;  // the signal number; 0 for std::terminate
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    void* ExceptionAddress;
    DWORD NumberParameters;
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
struct CONTEXT;
struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};
typedef EXCEPTION_POINTERS* PEXCEPTION_POINTERS;
typedef LONG(WINAPI* LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* ExceptionInfo);
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter);
enum MINIDUMP_TYPE { MiniDumpNormal = 0 };
struct MINIDUMP_EXCEPTION_INFORMATION {
    DWORD ThreadId;
    EXCEPTION_POINTERS* ExceptionPointers;
    BOOL ClientPointers;
};
typedef MINIDUMP_EXCEPTION_INFORMATION* PMINIDUMP_EXCEPTION_INFORMATION;
BOOL MiniDumpWriteDump(HANDLE hProcess, DWORD ProcessId, HANDLE hFile, MINIDUMP_TYPE DumpType,
                       PMINIDUMP_EXCEPTION_INFORMATION ExceptionParam, void* UserStreamParam, void* CallbackParam);
