#pragma once
// Waits until thread `tid` of this process sleeps in the kernel (a loop blocked in its wait),
// so that what another thread then posts really has to wake it. Reads the scheduler state;
// no sleeping, and bounded: it gives up after a few million looks.

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace Velmor {
namespace Testing {

inline void waitUntilBlocked(unsigned long tid) {
    for (int i = 0; i < 5000000; ++i) {
        std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        auto close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S') return;
        std::this_thread::yield();
    }
}

}  // namespace Testing
}  // namespace Velmor
