#pragma once
// Thread rules checked in code. Most of the program's objects belong to the UI thread: they
// take no locks, so a call from another thread would race silently and rarely. In debug
// builds (the sanitizer test flavour among them) such a call stops the process at once with
// the function, file and line; release builds compile the checks away.
//
// The UI thread is the thread that declared itself with markUiThread() (the first Handler of
// the process does), else the process's main thread.

namespace Velmor {
namespace Platform {

// Declares the calling thread the UI thread. Later calls from other threads change nothing:
// there is one UI thread per process.
void markUiThread();
bool isUiThread();

// Writes what was called from which thread to stderr and aborts.
[[noreturn]] void threadCheckFailed(const char* function, const char* file, int line);

}  // namespace Platform
}  // namespace Velmor

#ifdef NDEBUG
#define VELMOR_DCHECK_UI_THREAD() ((void)0)
#else
#define VELMOR_DCHECK_UI_THREAD()                                                        \
    (::Velmor::Platform::isUiThread()                                                    \
         ? (void)0                                                                       \
         : ::Velmor::Platform::threadCheckFailed(__func__, __FILE__, __LINE__))
#endif
