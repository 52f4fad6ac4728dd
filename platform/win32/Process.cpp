// Ending the process at once.

#include "platform/win32/win32.h"

#include <unistd.h>

void ExitProcess(UINT code) { _exit(static_cast<int>(code)); }
