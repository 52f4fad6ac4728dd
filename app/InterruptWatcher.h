#pragma once
// Turns Ctrl+C (SIGINT) and SIGTERM into one call on the UI thread, where the program quits
// through its own teardown. A second signal a second or more after the first ends the
// process at once, as it would without the watcher (signals that come together, as when a
// whole process group is signalled, count as one).
//
// The signal handler only writes a byte into a pipe (all a handler may safely do); a thread
// of the watcher reads it and posts the call to the UI thread.
//
// Threading: made and destroyed on the UI thread; one watcher at a time.

#include <functional>
#include <thread>

#include "core/Handler.h"

namespace Velmor {

class InterruptWatcher {
public:
    explicit InterruptWatcher(std::function<void()> onInterrupt);
    ~InterruptWatcher();
    InterruptWatcher(const InterruptWatcher&) = delete;
    InterruptWatcher& operator=(const InterruptWatcher&) = delete;

private:
    void watch();

    std::function<void()> onInterrupt_;
    int fds_[2] = {-1, -1};
    OS::Handler handler_;
    std::thread thread_;
};

}  // namespace Velmor
