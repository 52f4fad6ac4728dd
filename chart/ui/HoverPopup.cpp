/*
 * Keeps a window listed among the open popups from opened() until close() or destruction; closing_
 * is set before anything else, so a repeated close() returns at once.
 */
#include "chart/ui/HoverPopup.h"

#include "chart/ui/PointerArrival.h"
#include "platform/dui/OpenPopups.h"

using Velmor::Dui::OpenPopups;

HoverPopup::~HoverPopup() { OpenPopups::leave(hwnd_); }

void HoverPopup::opened() {
    hwnd_ = window_.GetHWND();
    OpenPopups::enter(hwnd_, [this] { close(); });
}

void HoverPopup::close() {
    if (closing_ || !::IsWindow(hwnd_)) return;
    closing_ = true;
    OpenPopups::leave(hwnd_);
    PointerArrival::popupGoing(hwnd_);
    window_.Close(IDOK);
}

void HoverPopup::filter(UINT uMsg) {
    if (uMsg == WM_MOUSELEAVE) close();
}
