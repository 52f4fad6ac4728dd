#pragma once
// The four process-wide handlers. They are made during static initialisation, on the main
// thread (which so becomes the UI thread; the first of them installs the message hook), and
// live until the static objects are destroyed at exit, after the pools below them.
//
// Threading: any thread may post to them; they run their calls on the UI thread.

#include "core/Handler.h"

namespace Velmor {
namespace OS {

// Results of background jobs (AsyncTask), in the order the workers posted them.
Handler& getResultsHandler();
// Deferred removal of ended tasks from the task manager.
Handler& getTaskRemovalHandler();
// Decoded pushed payloads and decoding failures.
Handler& getPushDataHandler();
// Push connection events (open, fail, close).
Handler& getPushEventHandler();

}  // namespace OS
}  // namespace Velmor
