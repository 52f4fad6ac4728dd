/*
 * Catches double clicks on enabled rows; those on disabled rows reach the base class.
 */
#include "chart/ui/CListTextElementUIEx.h"

void CListTextElementUIEx::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK && IsEnabled()) {
        if (m_pManager) m_pManager->SendNotify(this, L"itemdbclick");
        return;
    }
    CListTextElementUI::DoEvent(event);
}
