#pragma once
// What the program asks of the operating system about itself.
//
// Threading: reentrant.

namespace Velmor {
namespace Util {

// True when this is a 32-bit build running on a 64-bit kernel.
bool isWow64();

// The windowing code's version class: 1 for XP 32-bit and every system that is neither
// XP, Vista nor 7; 2 XP 64-bit; 3/4 Vista 32/64-bit; 5/6 Windows 7 32/64-bit. Linux is none
// of those, so the answer here is 1, whatever the kernel version says.
int getOsVersionCode();

}  // namespace Util
}  // namespace Velmor
