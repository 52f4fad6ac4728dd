#pragma once
// What a list (or a combo) shares with its items: the column geometry and the look of the
// rows, and the two interfaces that bind them.
//
// Threads: UI thread only.

#include "platform/dui/UIDefs.h"

#define UILIST_MAX_COLUMNS 32

struct TListInfoUI {
    int nColumns = 0;
    RECT rcColumn[UILIST_MAX_COLUMNS] = {};
    int nFont = -1;
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT rcTextPadding{4, 0, 4, 0};
    DWORD dwTextColor = 0;
    DWORD dwBkColor = 0;
    DWORD dwSelectedTextColor = 0;
    DWORD dwSelectedBkColor = 0xFFC1E3FF;
    DWORD dwHotTextColor = 0;
    DWORD dwHotBkColor = 0xFFE9F5FF;
    DWORD dwDisabledTextColor = 0xFFAAAAAA;
    DWORD dwLineColor = 0;
    bool bShowHtml = false;
    int nItemHeight = 0;  // given to rows added without a height of their own
};

class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false) = 0;
    virtual void DoEvent(TEventUI& event) = 0;
};

class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* pOwner) = 0;
    virtual bool IsSelected() const = 0;
    // Selecting an item selects it in its owner (which sends "itemselect" on a change).
    virtual bool Select(bool bSelect = true) = 0;
};

// The list-item side of a control, or null for a control that is not a list item (a header, a
// separator). Defined where the control's interface lookup is known.
IListItemUI* AsListItem(CControlUI* control);
