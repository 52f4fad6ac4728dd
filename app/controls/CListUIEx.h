#pragma once
// A list whose rows, built from item layouts, follow the header: on every layout update the
// cells of each row take the widths of the header's columns, so dragging a column border
// moves the row cells with it. Which cells follow depends on the list:
//   "vqlistorder":  child i of each row's "order" container, for every column;
//   "vqlistrecord": children 0, 1 and 5 of each row's "record" container, and children 2, 3
//                   and 4 with their first two children (they are stacked cells);
//   any other:      child i of each row's "nil" container, for each draggable column.
// A row without that container, or with fewer cells than columns, keeps the missing ones.
//
// Threading: UI thread only.

#include "platform/dui/ListUI.h"

class CListUIEx : public CListUI {
public:
    void NeedUpdate() override;

private:
    void fitRowsToHeader();
};
