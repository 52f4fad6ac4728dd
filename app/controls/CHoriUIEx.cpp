/*
 * Pointer events go to notifyPointerEvent first; presses are then reported to the window and still
 * passed on, so the layout's own handling of them is kept.
 */
#include "app/controls/CHoriUIEx.h"

#include "app/controls/CButtonUIEx.h"
#include "platform/dui/PaintManagerUI.h"

UINT CHoriUIEx::GetControlFlags() const { return CHorizontalLayoutUI::GetControlFlags() | UIFLAG_SETCURSOR; }

void CHoriUIEx::DoEvent(TEventUI& event) {
    if (notifyPointerEvent(*this, event)) return;
    if ((event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) && m_pManager)
        m_pManager->SendNotify(this, L"clickonHori", event.wParam, event.lParam);
    CHorizontalLayoutUI::DoEvent(event);
}
