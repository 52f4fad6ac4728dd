/*
 * Takes over moves and the release while the thumb is captured; the base class keeps the rest,
 * including the press that starts the capture.
 */
#include "app/controls/CSliderUIEx.h"

#include "platform/dui/PaintManagerUI.h"

void CSliderUIEx::DoEvent(TEventUI& event) {
    const bool captured = (m_uButtonState & UISTATE_CAPTURED) != 0;
    if (event.Type == UIEVENT_BUTTONUP && captured) {
        m_uButtonState &= ~UISTATE_CAPTURED;
        m_nValue = GetValueAtPoint(event.ptMouse);
        Invalidate();
        // Sent without comparing values: a drag through 4 to 5, let go at 5, reports 4, 5 and 5.
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        return;
    }
    if (event.Type == UIEVENT_MOUSEMOVE && captured) {
        const int value = GetValueAtPoint(event.ptMouse);
        Invalidate();
        if (value != m_nValue) {
            m_nValue = value;
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    }
    CSliderUI::DoEvent(event);
}
