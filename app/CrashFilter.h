#pragma once
// The process's crash filter: a fatal fault writes "velmor.dmp" into the user's documents
// folder (the XDG one; made at the crash when it is missing), or into the application
// folder when that cannot be written, replacing an older one; says on the standard error
// stream where the report went, and ends the process. The report says where and how the
// program failed (signal, address, thread, backtrace, modules), never what was in memory,
// and no core file is written: a core of a trading program holds its session cookies.
//
// Threading: installed on the UI thread before anything else; the filter runs on the thread
// that faulted and touches only the file system, the report writer and the error stream.

#include <string>

// Installs the filter; the report's places are fixed now, so the filter looks nothing up.
void installCrashFilter();
// "<Documents>/velmor.dmp": where the report goes ("<application folder>/velmor.dmp" when the
// documents folder cannot take it).
std::wstring crashReportPath();
