/*
 * Compares Xlib's write position with its buffer's start; they differ while requests wait.
 */
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include "platform/display/X11Output.h"

namespace Velmor {
namespace Platform {

bool x11OutputPending(Display* dpy) { return dpy->bufptr != dpy->buffer; }

}  // namespace Platform
}  // namespace Velmor
