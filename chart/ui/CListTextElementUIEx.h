#pragma once
// A list text row that reports a double click as "itemdbclick" for itself (only while it is
// enabled); the double click goes no further. Every other event is the plain row's.
//
// Threading: UI thread only.

#include "platform/dui/UIlib.h"

class CListTextElementUIEx : public CListTextElementUI {
public:
    void DoEvent(TEventUI& event) override;
};
