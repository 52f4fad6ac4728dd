#pragma once
// The named mutex "VelmorMutex" is a lock file in the application folder. Its first owner
// listens on a UNIX socket beside it; a second start that finds the mutex taken sends
// "raise" there, and the owner's loop brings its main window to the front.
//
// Threads: UI thread (the socket is watched by the loop of the thread that created the
// mutex).

#include <functional>

namespace Velmor {
namespace Platform {

// What the owner does on "raise". The default looks up the main frame (else the login
// window) and restores it and brings it to the front.
void setRaiseHandler(std::function<void()> handler);
// Number of "raise" requests this process has answered.
int raiseRequestsHandled();

}  // namespace Platform
}  // namespace Velmor
