#pragma once
// The quit sequence: every push connection is closed (all at once), then WM_QUIT ends the
// main loop, after which the entry point tears the data layer down.
//
// Threading: UI thread only.

#include <functional>

#include "core/Task.h"
#include "core/TaskGroup.h"
#include "core/TaskSequence.h"

namespace Velmor {
namespace SIO {

// Closes every push connection, the sites' first, then the accounts'; ends when the last has
// closed. The push client adds one closing task per connection through `closers`; while it
// adds none, the group ends at once.
class CloseAllSioClientsTask : public OS::TaskGroup {
    VELMOR_CLASS_ID(CloseAllSioClientsTask, OS::TaskGroup)
public:
    using Closers = std::function<void(OS::TaskGroup& into)>;
    // Set once by the push client's start-up (and by tests); empty until the push client
    // exists.
    static Closers& closers();

protected:
    void onPrepare() override;
};

}  // namespace SIO
}  // namespace Velmor

// Posts WM_QUIT (exit code 0).
class PostQuitMessageTask : public Velmor::OS::Task {
    VELMOR_CLASS_ID(PostQuitMessageTask, Velmor::OS::Task)
protected:
    void run() override;
};

class QuitTask : public Velmor::OS::TaskSequence {
    VELMOR_CLASS_ID(QuitTask, Velmor::OS::TaskSequence)
protected:
    void onPrepare() override;
};
