/*
 * Keeps the tab strip, the stored order kind and the visible pane in step. A click on a tab goes
 * through Notify to selectKind; the selection's listener call then enters onOrderKindChanged,
 * which marks the tab and lets showCurrentKind swap the panes. The listener is registered on the
 * show message and removed on the hide message. InitWindow has to run before either, as it fills
 * options, which is indexed in parallel with tabs.
 */
#include "ui/spot/UIOrderTabContainer.h"

#include "core/Exception.h"
#include "model/FrameManager.h"
#include "ui/spot/PaneLayout.h"

using namespace Velmor;

UIOrderTabContainer::UIOrderTabContainer(const std::string& frameName, int firstKind, int lastKind, int defaultKind,
                                         std::vector<Tab> tabs)
    : NData::FrameNamedObject(frameName),
      frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())),
      firstKind(firstKind),
      lastKind(lastKind),
      defaultKind(defaultKind),
      tabs(std::move(tabs)) {
    kindCallback = [this](int kind) { onOrderKindChanged(kind); };
}

UIOrderTabContainer::~UIOrderTabContainer() {
    if (auto* selection = OrderKindSelection::peekInstance()) selection->listeners.remove(&kindCallback);
    // The panes are child windows: they go with the container's window.
}

void UIOrderTabContainer::InitWindow() {
    options.clear();
    // An option missing from the layout is stored as null, not skipped, so that options[i] still
    // belongs to tabs[i].
    for (const Tab& t : tabs) options.push_back(dynamic_cast<COptionUI*>(m_PaintManager.FindControl(t.option)));
    makeFirstPanes();
    currentPane = getPane(currentKind());
    currentPane->ShowWindow(true, true);
}

OWindowImplBase* UIOrderTabContainer::getPane(int kind) {
    // Lookup and storage both use the shared key, so kinds joined by paneKindOf get one and the
    // same pane.
    const int key = paneKindOf(kind);
    if (panes.containsKey(key)) return panes.get(key);
    std::wstring windowName;
    OWindowImplBase* pane = makePane(key, windowName);
    // Thrown before anything is stored, so a later request for this kind throws again. Each kind
    // inside the range therefore needs a pane.
    if (!pane) throw OS::Exception();
    // The pane starts at size 0 by 0 and is hidden at once; layoutPane sizes it when it becomes
    // the current one.
    pane->Create(m_hWnd, windowName.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
    pane->ShowWindow(false, true);
    panes.put(key, pane);
    return pane;
}

int UIOrderTabContainer::currentKind() {
    OrderKindSelection* selection = getOrderKindSelection();
    // A kind of another window (a futures kind here) gives way to this container's default,
    // quietly: nobody is told of a kind the user did not choose.
    if (selection->getKind() < firstKind || selection->getKind() > lastKind) selection->storeKind(defaultKind);
    return selection->getKind();
}

void UIOrderTabContainer::onOrderKindChanged(int kind) {
    if (kind >= firstKind && kind <= lastKind) {
        const int tabKind = paneKindOf(kind);
        for (size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].kind == tabKind && options[i]) options[i]->Selected(true);
    }
    showCurrentKind();
}

void UIOrderTabContainer::showCurrentKind() {
    OWindowImplBase* pane = getPane(currentKind());
    // Two kinds that share a pane end here, without hiding and showing it again.
    if (pane == currentPane) return;
    if (currentPane) currentPane->ShowWindow(false, true);
    // Set before the post because the lambda reads currentPane when it runs: after two quick
    // switches both posted calls show the newest pane, not one hidden meanwhile.
    currentPane = pane;
    // Shown once it has been placed and laid out, and only while the container is.
    showHandler.post([this] {
        if (currentPane && ::IsWindowVisible(m_hWnd)) currentPane->ShowWindow(true, true);
    });
    layoutPane();
}

void UIOrderTabContainer::layoutPane() {
    if (currentPane) fillClientArea(m_hWnd, currentPane->GetHWND(), kTabStripHeight);
}

LRESULT UIOrderTabContainer::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    layoutPane();
    return OWindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
}

LRESULT UIOrderTabContainer::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL&) {
    if (uMsg != WM_SHOWWINDOW) return 0;
    OrderKindSelection* selection = getOrderKindSelection();
    if (wParam) {
        // Needed here because showCurrentKind returns early when the pane has not changed, and
        // would leave it hidden.
        if (currentPane) currentPane->ShowWindow(true, true);
        selection->listeners.add(&kindCallback);
        // Picks up a kind chosen while the listener was off.
        onOrderKindChanged(currentKind());
    } else {
        selection->listeners.remove(&kindCallback);
        if (currentPane) currentPane->ShowWindow(false, true);
    }
    return 0;
}

void UIOrderTabContainer::Notify(TNotifyUI& msg) {
    // With a null sender ruled out, the null entries in options can never match below.
    if (msg.sType != DUI_MSGTYPE_SELECTCHANGED || !msg.pSender) return;
    for (size_t i = 0; i < tabs.size(); ++i)
        if (options[i] == msg.pSender) {
            getOrderKindSelection()->selectKind(tabs[i].kind);
            return;
        }
}
