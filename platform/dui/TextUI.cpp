/*
 * Answers "Text" interface queries itself, ignoring case, and leaves other names to CLabelUI.
 */
#include "platform/dui/TextUI.h"

#include "platform/dui/UIAttribute.h"

LPCTSTR CTextUI::GetClass() const { return _T("TextUI"); }

LPVOID CTextUI::GetInterface(LPCTSTR pstrName) {
    if (Velmor::Dui::equalsNoCase(pstrName, _T("Text"))) return this;
    return CLabelUI::GetInterface(pstrName);
}
