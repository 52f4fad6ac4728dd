#pragma once
// What the program hands to the main frame and the trade panel from the futures windows: the
// futures order window of a frame, the futures account bar of the account bar, and the views
// of the futures nodes of the trade tree. The program's composition root calls these; nothing
// else of the futures windows needs to be known there.
//
// Threading: UI thread only.

#include <string>

#include "platform/dui/UIlib.h"

class OWindowImplBase;
class UIAccountContainer;
class FuturesTradeWnd;
class UITradePanel;

namespace FuturesWindows {

// The futures order window of a frame, created hidden, owned by `owner`.
FuturesTradeWnd* createTradeWindow(HWND owner, const std::string& frameName);
// The futures account bar hosted by an account bar's window.
UIAccountContainer* createAccountBar(WindowImplBase* owner, CPaintManagerUI* paintManager);
// The view of a futures node of the trade tree (positions, open orders, finished orders), not
// yet a window, and the window name to create it with; null for any other node.
OWindowImplBase* createTradeView(int node, const std::string& frameName, std::wstring& windowName);
// A frame's trade panel with the futures panes (the account bar of a contract, the views of
// the futures nodes), not yet a window.
UITradePanel* createTradePanel(const std::string& frameName);

}  // namespace FuturesWindows
