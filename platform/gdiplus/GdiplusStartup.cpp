/*
 * Asks for the text engine's context at startup, after accepting the arguments and version 1, and
 * shuts the engine down whatever token is passed.
 */
#include "platform/gdiplus/TextEngine.h"
#include "platform/gdiplus/gdiplus.h"

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    Velmor::Platform::TextEngine::context();
    *token = 1;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) { Velmor::Platform::TextEngine::shutdown(); }

}  // namespace Gdiplus
