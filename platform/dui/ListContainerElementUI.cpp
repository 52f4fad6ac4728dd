/*
 * Answers interface lookups for a row of controls: the list-item name first, then its own, then
 * those of the horizontal layout.
 */
#include "platform/dui/ListContainerElementUI.h"

#include "platform/dui/UIAttribute.h"

using namespace Velmor::Dui;

LPCTSTR CListContainerElementUI::GetClass() const { return _T("ListContainerElementUI"); }

LPVOID CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (LPVOID item = ListItemInterface(pstrName)) return item;
    if (equalsNoCase(pstrName, _T("ListContainerElement"))) return this;
    return CHorizontalLayoutUI::GetInterface(pstrName);
}
