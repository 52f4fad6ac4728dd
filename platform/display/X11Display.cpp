// Placeholder until the x11 back end lands: without it the program runs headless.

#include "platform/display/X11Display.h"

namespace Velmor {
namespace Platform {

std::unique_ptr<DisplayBackend> createX11Display() { return nullptr; }

}  // namespace Platform
}  // namespace Velmor
