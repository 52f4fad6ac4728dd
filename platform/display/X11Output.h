#pragma once
// Whether Xlib holds requests of ours not yet sent to the server. XFlush answers the same
// question by sending, but also reads the connection for events on every call: a system call
// on each loop turn that has nothing to send. The one read the loop needs is its look right
// before it waits (XPending), which stays.
//
// Include after the Xlib headers. Its own translation unit: the header it needs defines
// macros (min, max) that must not reach the rest of the back end.

namespace Velmor {
namespace Platform {

bool x11OutputPending(Display* dpy);

}  // namespace Platform
}  // namespace Velmor
