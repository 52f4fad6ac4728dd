#pragma once
// Routes notifications by type to handler methods (LoopDispatch) and by virtual window name
// to registered sub-pumps.
//
// Threads: UI thread only.

#include "platform/dui/UIDefs.h"

#include <map>

class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;
    bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
    bool RemoveVirtualWnd(CDuiString strName);
    void NotifyPump(TNotifyUI& msg);

protected:
    // Handles a notification of a type this pump knows; true when it did.
    virtual bool LoopDispatch(TNotifyUI& msg);

private:
    std::map<CDuiString, CNotifyPump*> m_VirtualWndMap;
};
