/*
 * Presses are handled completely here and do not reach the base class, which gets the other
 * events.
 */
#include "app/controls/CListContainerElementUIEx.h"

#include "platform/dui/PaintManagerUI.h"

void CListContainerElementUIEx::DoEvent(TEventUI& event) {
    LPCTSTR type = nullptr;
    if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_RBUTTONDOWN)
        type = DUI_MSGTYPE_ITEMCLICK;
    else if (event.Type == UIEVENT_DBLCLICK)
        type = DUI_MSGTYPE_ITEMDBCLICK;
    if (!type) return CListContainerElementUI::DoEvent(event);
    // The press ends here for a disabled row, with neither a notification nor a selection.
    if (!IsEnabled()) return;
    if (m_pManager) m_pManager->SendNotify(this, type);
    Select(true);
    Invalidate();
}
