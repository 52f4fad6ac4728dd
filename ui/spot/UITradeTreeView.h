#pragma once
// The navigation trees of the trade panel's left column, one per kind of market: the China
// site's spot market (UITradeTreeViewCN), the international site's (UITradeTreeViewCOM) and its
// futures contracts (UITradeTreeViewFutures). A click on a node selects it; after every click,
// and whenever the tree is shown or its frame asks for the order window (tradeRequested), the
// tree announces its node through TradeTreeSelection. The tree keeps its node while hidden,
// so coming back to it restores the last choice. The arrow, Home and End keys do not move it.
//
// Threading: UI thread only.

#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"

class UITradeTreeView : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    // A clickable node of the layout and the TradeTreeNode it stands for.
    struct Node {
        const wchar_t* control;
        int node;
    };

    int getNode() const { return node; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    UITradeTreeView(const std::string& frameName, const wchar_t* className, const wchar_t* skinFile,
                    std::vector<Node> nodes, int initialNode);
    ~UITradeTreeView() override;

    LPCTSTR GetWindowClassName() const override { return className; }
    CDuiString GetSkinFile() override { return skinFile; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void announce();
    // The node's option shows as selected.
    void markNode();

    const wchar_t* className;
    const wchar_t* skinFile;
    std::vector<Node> nodes;
    int initialNode;
    int node;
    std::shared_ptr<Velmor::NData::Frame> frame;
    Velmor::NData::Frame::FrameCallback announceCallback;
};

class UITradeTreeViewCN : public UITradeTreeView {
public:
    explicit UITradeTreeViewCN(const std::string& frameName);
};

class UITradeTreeViewCOM : public UITradeTreeView {
public:
    explicit UITradeTreeViewCOM(const std::string& frameName);
};

class UITradeTreeViewFutures : public UITradeTreeView {
public:
    explicit UITradeTreeViewFutures(const std::string& frameName);
};
