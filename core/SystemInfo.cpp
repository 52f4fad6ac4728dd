#include "core/SystemInfo.h"

#include <sys/utsname.h>

#include <cstring>

namespace Velmor {
namespace Util {

bool isWow64() {
    if (sizeof(void*) != 4) return false;
    struct utsname u;
    if (uname(&u) != 0) return false;
    return std::strstr(u.machine, "64") != nullptr;
}

int getOsVersionCode() {
    // The classes name Windows releases only. The kernel's own numbering must not be read
    // as one (Linux 6.1 is not Windows 7): every system that is not one of them is class 1.
    return 1;
}

}  // namespace Util
}  // namespace Velmor
