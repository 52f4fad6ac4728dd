/*
 * Repeats the label's layout request on the root control, once the window has one.
 */
#include "app/controls/CLabelUIEx.h"

#include "platform/dui/PaintManagerUI.h"

void CLabelUIEx::NeedUpdate() {
    CLabelUI::NeedUpdate();
    if (m_pManager && m_pManager->GetRoot()) m_pManager->GetRoot()->NeedUpdate();
}
