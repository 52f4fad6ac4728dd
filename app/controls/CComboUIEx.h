#pragma once
// The combo of the program's layouts. Selecting an item (by the user or from code) sends
// "itemselect" with the new and the old index, once per real change; the library's combo
// already keeps that rule, so this class only gives the layouts their name for it.
//
// Threading: UI thread only.

#include "platform/dui/ComboUI.h"

class CComboUIEx : public CComboUI {};
