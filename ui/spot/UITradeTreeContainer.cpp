/*
 * Maps the coin of the frame to a navigation tree and swaps the visible tree when that coin
 * changes. getTree turns a coin into a key and builds and caches the window on a miss;
 * onFrameChanged hides the old tree, shows the new one and has fillWithTree size it. WM_SHOWWINDOW
 * passes visibility on to currentTree and also starts or ends the coinChanged subscription.
 */
#include "ui/spot/UITradeTreeContainer.h"

#include "core/Exception.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "ui/spot/PaneLayout.h"
#include "ui/spot/UITradeTreeView.h"

using namespace Velmor;

UITradeTreeContainer::UITradeTreeContainer(const std::string& frameName)
    : NData::FrameNamedObject(frameName), frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    frameCallback = [this](NData::Frame&) { onFrameChanged(); };
}

UITradeTreeContainer::~UITradeTreeContainer() { frame->coinChanged.remove(&frameCallback); }

OWindowImplBase* UITradeTreeContainer::getTree(const std::string& coinKey, const std::string& frameName) {
    auto coin = NData::CoinList::getInstance()->find(coinKey);
    // Before the frame has a coin of the list, the China site's tree stands in.
    std::string key = coin ? coin->getSite() : "cn";
    // The kind outranks the site: a contract whose site is "com" gets the key "futures", so it
    // never shares the cached tree of the "com" spot coins.
    if (coin && coin->kind == NData::COIN_FUTURES) key = "futures";
    if (trees.containsKey(key)) return trees.get(key);
    OWindowImplBase* tree;
    const wchar_t* windowName;
    if (key == "cn") {
        tree = new UITradeTreeViewCN(frameName);
        windowName = L"UITradeTreeViewCN";
    } else if (key == "com") {
        tree = new UITradeTreeViewCOM(frameName);
        windowName = L"UITradeTreeViewCOM";
    } else if (key == "futures") {
        tree = new UITradeTreeViewFutures(frameName);
        windowName = L"UITradeTreeViewFutures";
    } else {
        // A site without a tree throws before anything is created or cached, so the map holds no
        // half-made entry.
        throw OS::Exception();
    }
    tree->Create(m_hWnd, windowName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
    trees.put(key, tree);
    return tree;
}

void UITradeTreeContainer::InitWindow() {
    currentTree = getTree(frame->getCoinKey(), getFirstNamePart());
    currentTree->ShowWindow(true, true);
}

LRESULT UITradeTreeContainer::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    fillWithTree();
    return OWindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
}

void UITradeTreeContainer::fillWithTree() {
    if (currentTree) fillClientArea(m_hWnd, currentTree->GetHWND());
}

LRESULT UITradeTreeContainer::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL&) {
    if (uMsg != WM_SHOWWINDOW) return 0;
    if (currentTree) currentTree->ShowWindow(wParam != 0, true);
    if (wParam) {
        onFrameChanged();
        frame->coinChanged.add(&frameCallback);
    } else {
        frame->coinChanged.remove(&frameCallback);
    }
    return 0;
}

void UITradeTreeContainer::onFrameChanged() {
    // An empty key that finds no coin would make getTree fall back to "cn" and replace, say, a
    // futures tree.
    if (NData::AccountList::getInstance()->getCurrentIndex() < 0 || frame->getCoinKey().empty()) return;
    OWindowImplBase* tree = getTree(frame->getCoinKey(), getFirstNamePart());
    // Two coins of one site give the same pointer, so moving between them neither hides nor shows
    // anything.
    if (tree == currentTree) return;
    if (currentTree) currentTree->ShowWindow(false, true);
    currentTree = tree;
    currentTree->ShowWindow(true, true);
    // Trees are created with zero size and a swap does not resize the container, so the new tree
    // is sized here.
    fillWithTree();
}
