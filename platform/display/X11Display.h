#pragma once
// Factory of the x11 back end. It returns nullptr while the program is built without one.

#include "platform/display/DisplayBackend.h"

#include <memory>

namespace Velmor {
namespace Platform {

std::unique_ptr<DisplayBackend> createX11Display();

}  // namespace Platform
}  // namespace Velmor
