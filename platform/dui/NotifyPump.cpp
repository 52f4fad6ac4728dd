/*
 * A notification naming a registered virtual window is offered to that pump first; if the name is
 * unknown or that pump declines, this pump's own LoopDispatch gets it.
 */
#include "platform/dui/NotifyPump.h"

bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
    // A name already taken keeps its first pump.
    if (!pObject || m_VirtualWndMap.count(strName)) return false;
    m_VirtualWndMap[strName] = pObject;
    return true;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) { return m_VirtualWndMap.erase(strName) > 0; }

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
    if (!msg.sVirtualWnd.empty()) {
        auto it = m_VirtualWndMap.find(msg.sVirtualWnd);
        if (it != m_VirtualWndMap.end() && it->second->LoopDispatch(msg)) return;
    }
    LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(TNotifyUI&) { return false; }
