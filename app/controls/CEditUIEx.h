#pragma once
// An edit whose window can ask for the selection while the user types in it.
//
// Threading: UI thread only.

#include "platform/dui/EditUI.h"

class CEditUIEx : public CEditUI {
public:
    // EM_GETSEL of the typing window: start in the low 16 bits, end in the high 16 bits;
    // 0 when the edit is not being typed in.
    DWORD getSelection();
};
