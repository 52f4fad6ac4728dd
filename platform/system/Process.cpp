// Ending the process at once.

#include "platform/system/system.h"

#include <unistd.h>

void ExitProcess(UINT code) { _exit(static_cast<int>(code)); }
