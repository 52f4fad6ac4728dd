#pragma once
// The picture of a message box on a real display: a caption strip, the text, and a button
// row whose left half answers yes (or OK) and whose right half answers no (or cancel), the
// halves the window layer's box reads clicks from.
//
// Threads: UI thread only.

#include "platform/win32/win32.h"

namespace Velmor {
namespace Platform {

void paintX11MessageBox(HWND box, HDC hdc, const wchar_t* text, const wchar_t* caption, UINT type);

}  // namespace Platform
}  // namespace Velmor
