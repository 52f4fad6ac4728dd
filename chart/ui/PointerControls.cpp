/*
 * Sends the window notifications about the pointer from inside the controls' own event handling.
 * DoEvent of the three controls first hands the event to pointerControlNotify: a true answer
 * (set-cursor) ends it there, anything else goes on to the base class. createPointerControl turns
 * a layout class name into one of these controls when a window builds its skin.
 */
#include "chart/ui/PointerControls.h"

#include <cwctype>

#include "chart/ui/PointerArrival.h"
#include "platform/dui/PaintManagerUI.h"

namespace {

// Sends the pointer notifications for the control; true for set-cursor, which the library
// must not see (the window sets the cursor). An entering that is no arrival is not told (the
// library's own hot tracking still sees it).
bool pointerControlNotify(CControlUI& control, TEventUI& event) {
    LPCTSTR type = nullptr;
    switch (event.Type) {
        case UIEVENT_SETCURSOR: type = DUI_MSGTYPE_SETCURSOR; break;
        case UIEVENT_MOUSEENTER: type = DUI_MSGTYPE_MOUSEENTER; break;
        case UIEVENT_MOUSELEAVE: type = DUI_MSGTYPE_MOUSELEAVE; break;
        default: return false;
    }
    // Ask once per entering, since isArrival forgets the noted point as it answers. Returning
    // false still lets the base class see the event, and the later leave is sent although its
    // entering was not.
    if (!PointerArrival::isArrival(event)) return false;
    if (CPaintManagerUI* manager = control.GetManager()) manager->SendNotify(&control, type, event.wParam, event.lParam);
    return event.Type == UIEVENT_SETCURSOR;
}

bool pointerControlSameName(LPCTSTR a, LPCTSTR b) {
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b)) return false;
    // True only when both names end together: "ButtonEx" against "Button" stops at 'E' against the
    // terminator and is false.
    return *a == *b;
}

}  // namespace

void CPointerButtonUI::DoEvent(TEventUI& event) {
    if (pointerControlNotify(*this, event)) return;
    CButtonUI::DoEvent(event);
}

void CPointerOptionUI::DoEvent(TEventUI& event) {
    if (pointerControlNotify(*this, event)) return;
    COptionUI::DoEvent(event);
}

UINT CPointerRowUI::GetControlFlags() const { return CHorizontalLayoutUI::GetControlFlags() | UIFLAG_SETCURSOR; }

void CPointerRowUI::DoEvent(TEventUI& event) {
    if (pointerControlNotify(*this, event)) return;
    if ((event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) && m_pManager)
        m_pManager->SendNotify(this, L"clickonHori", event.wParam, event.lParam);
    CHorizontalLayoutUI::DoEvent(event);
}

CControlUI* createPointerControl(LPCTSTR className) {
    // Null, here or for an unknown name, lets the caller fall back on its own controls, as
    // UIChartToolsPanel::CreateControl does.
    if (!className) return nullptr;
    if (pointerControlSameName(className, L"VQButton") || pointerControlSameName(className, L"ButtonEx"))
        return new CPointerButtonUI;
    if (pointerControlSameName(className, L"VQOption")) return new CPointerOptionUI;
    if (pointerControlSameName(className, L"VQHorizontalLayout")) return new CPointerRowUI;
    return nullptr;
}
