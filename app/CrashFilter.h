#pragma once
// The process's crash filter: a fatal fault writes "velmor.dmp" into the user's Documents
// folder (replacing an older one) and ends the process. The report says where and how the
// program failed (signal, address, thread, backtrace, modules), never what was in memory,
// and no core file is written: a core of a trading program holds its session cookies.
//
// Threading: installed on the UI thread before anything else; the filter runs on the thread
// that faulted and touches only the file system and the report writer.

#include <string>

// Installs the filter; the report path is fixed now, so the filter looks nothing up.
void installCrashFilter();
// "<Documents>/velmor.dmp".
std::wstring crashReportPath();
