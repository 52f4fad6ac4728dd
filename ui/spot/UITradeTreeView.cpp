/*
 * Turns clicks on named controls into a node number and sends it through the shared
 * TradeTreeSelection. The base class does the work; the subclasses supply a window class, a skin,
 * a table from control to node and a first node. Notify updates `node`, markNode reflects it in
 * the options and announce sends it. The tradeRequested subscription follows WM_SHOWWINDOW, so a
 * hidden tree does not answer the frame.
 */
#include "ui/spot/UITradeTreeView.h"

#include "model/FrameManager.h"
#include "ui/spot/TradeTreeSelection.h"

using namespace Velmor;

UITradeTreeView::UITradeTreeView(const std::string& frameName, const wchar_t* className, const wchar_t* skinFile,
                                 std::vector<Node> nodes, int initialNode)
    : NData::FrameNamedObject(frameName),
      className(className),
      skinFile(skinFile),
      nodes(std::move(nodes)),
      initialNode(initialNode),
      node(initialNode),
      frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    announceCallback = [this](NData::Frame&) { announce(); };
}

UITradeTreeView::~UITradeTreeView() { frame->tradeRequested.remove(&announceCallback); }

void UITradeTreeView::InitWindow() {
    node = initialNode;
    markNode();
}

void UITradeTreeView::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    // A control outside the table leaves `node` as it was; in the futures tree a click on
    // "history" sets kTradeTreeFuturesHistory.
    for (const Node& n : nodes)
        if (name == n.control) node = n.node;
    // Any click announces: a click beside the nodes says again what is shown.
    markNode();
    announce();
}

LRESULT UITradeTreeView::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    // Both the press and the release are consumed; other keys leave bHandled untouched.
    if ((uMsg == WM_KEYDOWN || uMsg == WM_KEYUP) &&
        (wParam == VK_END || wParam == VK_HOME || wParam == VK_UP || wParam == VK_DOWN)) {
        bHandled = true;
        return 1;
    }
    return 0;
}

LRESULT UITradeTreeView::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL&) {
    if (uMsg != WM_SHOWWINDOW) return 0;
    if (wParam) {
        frame->tradeRequested.add(&announceCallback);
        announce();
    } else {
        frame->tradeRequested.remove(&announceCallback);
    }
    return 0;
}

void UITradeTreeView::announce() {
    // Without a selection object the announcement is dropped, but `node` keeps the choice and the
    // next click or show sends it.
    if (auto* selection = getTradeTreeSelection()) selection->announce(node);
}

void UITradeTreeView::markNode() {
    // A control that is absent or is not an option is skipped, since dynamic_cast gives null for
    // both.
    for (const Node& n : nodes)
        if (n.node == node)
            if (auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(n.control))) option->Selected(true);
}

// Both spot trees announce the same two node values, so the views, cached by node, are shared
// between the sites.
UITradeTreeViewCN::UITradeTreeViewCN(const std::string& frameName)
    : UITradeTreeView(frameName, L"VelmorUITradeTreeViewCN", L"trade_tree_cn.xml",
                      {{L"pending", kTradeTreeSpotPending}, {L"history", kTradeTreeSpotHistory}}, kTradeTreeSpotPending) {}

UITradeTreeViewCOM::UITradeTreeViewCOM(const std::string& frameName)
    : UITradeTreeView(frameName, L"VelmorUITradeTreeViewCOM", L"trade_tree_com.xml",
                      {{L"pending", kTradeTreeSpotPending}, {L"history", kTradeTreeSpotHistory}}, kTradeTreeSpotPending) {}

// Unlike the spot trees, its window class carries no "Velmor" prefix.
UITradeTreeViewFutures::UITradeTreeViewFutures(const std::string& frameName)
    : UITradeTreeView(frameName, L"UITradeTreeViewFutures", L"trade_tree_futures.xml",
                      {{L"hold", kTradeTreeFuturesHold},
                       {L"pending", kTradeTreeFuturesPending},
                       {L"history", kTradeTreeFuturesHistory}},
                      kTradeTreeFuturesHold) {}
