#pragma once
// The quit sequence: every push connection is closed (all at once), then WM_QUIT ends the
// main loop, after which the entry point tears the data layer down.
//
// Threading: UI thread only.

#include <functional>
#include <memory>

#include "core/Task.h"
#include "core/TaskSequence.h"

// Posts WM_QUIT (exit code 0).
class PostQuitMessageTask : public Velmor::OS::Task {
    VELMOR_CLASS_ID(PostQuitMessageTask, Velmor::OS::Task)
protected:
    void run() override;
};

class QuitTask : public Velmor::OS::TaskSequence {
    VELMOR_CLASS_ID(QuitTask, Velmor::OS::TaskSequence)
public:
    // Makes the step that closes every push connection (the push client's
    // CloseAllSioClientsTask); tests put connections that close slowly, or never, in its place.
    using CloseStep = std::function<std::shared_ptr<Velmor::OS::Task>()>;
    static CloseStep& closeStep();

protected:
    void onPrepare() override;
};
