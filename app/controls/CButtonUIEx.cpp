/*
 * Both controls offer each event to one shared function first and hand it to their library base
 * class only when that function answers false.
 */
#include "app/controls/CButtonUIEx.h"

#include "chart/ui/PointerArrival.h"
#include "platform/dui/PaintManagerUI.h"

bool notifyPointerEvent(CControlUI& control, TEventUI& event) {
    CPaintManagerUI* manager = control.GetManager();
    LPCTSTR type = nullptr;
    switch (event.Type) {
        case UIEVENT_SETCURSOR: type = DUI_MSGTYPE_SETCURSOR; break;
        case UIEVENT_MOUSEENTER: type = DUI_MSGTYPE_MOUSEENTER; break;
        case UIEVENT_MOUSELEAVE: type = DUI_MSGTYPE_MOUSELEAVE; break;
        default: return false;
    }
    // An event turned down here goes unreported, but the false still lets the base class handle
    // it.
    if (!PointerArrival::isArrival(event)) return false;
    if (manager) manager->SendNotify(&control, type, event.wParam, event.lParam);
    // A set-cursor event is held back even when there was no manager to notify.
    return event.Type == UIEVENT_SETCURSOR;
}

void CButtonUIEx::DoEvent(TEventUI& event) {
    if (notifyPointerEvent(*this, event)) return;
    CButtonUI::DoEvent(event);
}

void COptionUIEx::DoEvent(TEventUI& event) {
    if (notifyPointerEvent(*this, event)) return;
    COptionUI::DoEvent(event);
}
