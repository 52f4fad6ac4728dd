/*
 * Copies the header's column widths onto the row cells before the list asks for its layout.
 * NeedUpdate runs fitRowsToHeader, which goes through the rows column by column and picks the cell
 * container by the list's name. Missing containers and cells come through the helpers as null and
 * are passed over.
 */
#include "app/controls/CListUIEx.h"

#include <string>

#include "platform/dui/ListHeaderUI.h"

namespace {

// A null row, a row that is no container and a missing named child all give null, which setWidth
// accepts.
CContainerUI* cellsOf(CControlUI* row, LPCTSTR name) {
    CContainerUI* container = dynamic_cast<CContainerUI*>(row);
    if (!container) return nullptr;
    return dynamic_cast<CContainerUI*>(container->FindSubControl(name));
}

void setWidth(CContainerUI* cells, int i, int width) {
    if (CControlUI* cell = cells ? cells->GetItemAt(i) : nullptr) cell->SetFixedWidth(width);
}

}  // namespace

void CListUIEx::NeedUpdate() {
    if (IsVisible()) fitRowsToHeader();
    CListUI::NeedUpdate();
}

void CListUIEx::fitRowsToHeader() {
    // The header as the tree holds it now: a layout update can come while the library swaps
    // the header, when its own pointer is stale.
    CListHeaderUI* header =
        CVerticalLayoutUI::GetCount() > 0 ? dynamic_cast<CListHeaderUI*>(CVerticalLayoutUI::GetItemAt(0)) : nullptr;
    if (!header) return;
    const std::wstring name = GetName();
    const int columns = header->GetCount();
    // The unqualified GetCount and GetItemAt see the list's rows, while the CVerticalLayoutUI
    // calls above reach the layout's direct children, where the header is first.
    for (int row = 0; row < GetCount(); ++row) {
        CControlUI* item = GetItemAt(row);
        for (int i = 0; i < columns; ++i) {
            CControlUI* column = header->GetItemAt(i);
            const int width = column->GetFixedWidth();
            if (name == L"vqlistorder") {
                setWidth(cellsOf(item, L"order"), i, width);
            } else if (name == L"vqlistrecord") {
                CContainerUI* cells = cellsOf(item, L"record");
                if (i == 0 || i == 1 || i == 5) {
                    setWidth(cells, i, width);
                } else if (i >= 2 && i <= 4) {
                    setWidth(cells, i, width);
                    // The outer cell and both inner ones need the width: with column 3 at 80, cell
                    // 3 and its children 0 and 1 all become 80.
                    CContainerUI* stacked = dynamic_cast<CContainerUI*>(cells ? cells->GetItemAt(i) : nullptr);
                    setWidth(stacked, 0, width);
                    setWidth(stacked, 1, width);
                }
            } else {
                CListHeaderItemUI* draggable = dynamic_cast<CListHeaderItemUI*>(column);
                if (draggable && draggable->IsDragable()) setWidth(cellsOf(item, L"nil"), i, width);
            }
        }
    }
}
