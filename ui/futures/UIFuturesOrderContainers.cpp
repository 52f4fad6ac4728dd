/*
 * Builds the list pane for a tab of the futures order views and, for pending orders, runs the
 * batch cancel. makePane turns a kind into a pane for the base container. In the pending container
 * a click reaches cancelAll, which hands a task to the task manager, and onCancelAllEnded gives
 * the button back once that task has ended. cancelAllTask links the two: while it is set, another
 * cancel does not start.
 */
#include "ui/futures/UIFuturesOrderContainers.h"

#include "core/TaskManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "tasks/FuturesOrderTasks.h"
#include "ui/futures/FuturesWindowSupport.h"
#include "ui/futures/UIFuturesOrderHistoryList.h"
#include "ui/futures/UIFuturesOrderPendingList.h"
#include "ui/futures/UIFuturesOrderTrailLists.h"

using namespace Velmor;

namespace {
std::vector<UIOrderTabContainer::Tab> futuresTabs() {
    return {{L"normal", ORDER_KIND_FUTURES_NORMAL}, {L"trail", ORDER_KIND_FUTURES_TRAIL}};
}
}  // namespace

// ---- history ----

UIFuturesHistoryContainer::UIFuturesHistoryContainer(const std::string& frameName)
    : UIOrderTabContainer(frameName, ORDER_KIND_FUTURES_NORMAL, ORDER_KIND_FUTURES_TRAIL, ORDER_KIND_FUTURES_NORMAL,
                          futuresTabs()) {}

UIFuturesHistoryContainer::~UIFuturesHistoryContainer() = default;

// The window name goes out through the reference parameter; a kind other than the two leaves it
// untouched and yields null.
OWindowImplBase* UIFuturesHistoryContainer::makePane(int kind, std::wstring& windowName) {
    const std::string frameName = getFirstNamePart();
    if (kind == ORDER_KIND_FUTURES_NORMAL) {
        windowName = L"UIFuturesOrderHistoryList";
        return new UIFuturesOrderHistoryList(frameName);
    }
    if (kind == ORDER_KIND_FUTURES_TRAIL) {
        windowName = L"UIFuturesOrderTrailHistoryList";
        return new UIFuturesOrderTrailHistoryList(frameName);
    }
    return nullptr;
}

// ---- pending ----

UIFuturesPendingContainer::UIFuturesPendingContainer(const std::string& frameName)
    : UIOrderTabContainer(frameName, ORDER_KIND_FUTURES_NORMAL, ORDER_KIND_FUTURES_TRAIL, ORDER_KIND_FUTURES_NORMAL,
                          futuresTabs()) {
    cancelAllCallback = [this](const OS::Task& t) { onCancelAllEnded(t); };
    cancelAllKindCallback = [this](int kind) { showCancelAll(kind); };
}

// Both callbacks capture this, so they must leave their listener lists before the object goes. A
// batch still running then ends without reporting here.
UIFuturesPendingContainer::~UIFuturesPendingContainer() {
    if (cancelAllTask) cancelAllTask->stateChanged.remove(&cancelAllCallback);
    if (auto* kinds = OrderKindSelection::peekInstance()) kinds->listeners.remove(&cancelAllKindCallback);
}

void UIFuturesPendingContainer::InitWindow() {
    cancelAllButton = m_PaintManager.FindControl(L"cancel_all");
    cancelAllAlert = m_PaintManager.FindControl(L"cancel_all_alert");
    UIOrderTabContainer::InitWindow();
}

OWindowImplBase* UIFuturesPendingContainer::makePane(int kind, std::wstring& windowName) {
    const std::string frameName = getFirstNamePart();
    if (kind == ORDER_KIND_FUTURES_NORMAL) {
        windowName = L"UIFuturesOrderPendingList";
        return new UIFuturesOrderPendingList(frameName);
    }
    if (kind == ORDER_KIND_FUTURES_TRAIL) {
        windowName = L"UIFuturesOrderTrailPendingList";
        return new UIFuturesOrderTrailPendingList(frameName);
    }
    return nullptr;
}

// On show the kind is read by hand after listening starts, because a tab switch made while hidden
// was not heard: hidden on kind 7, switched to 8, shown again, and showCancelAll(8) hides the
// button.
LRESULT UIFuturesPendingContainer::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT result = UIOrderTabContainer::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (uMsg == WM_SHOWWINDOW) {
        OrderKindSelection* kinds = getOrderKindSelection();
        if (wParam) {
            kinds->listeners.add(&cancelAllKindCallback);
            showCancelAll(kinds->getKind());
        } else {
            kinds->listeners.remove(&cancelAllKindCallback);
        }
    }
    return result;
}

void UIFuturesPendingContainer::showCancelAll(int kind) {
    const bool normal = kind == ORDER_KIND_FUTURES_NORMAL;
    if (cancelAllButton) cancelAllButton->SetVisible(normal);
    if (cancelAllAlert) cancelAllAlert->SetVisible(normal);
}

void UIFuturesPendingContainer::Notify(TNotifyUI& msg) {
    // The sender is checked for null first; otherwise a message without a sender would match a
    // button the skin lacks.
    if (msg.sType == L"click" && msg.pSender && msg.pSender == cancelAllButton) {
        cancelAll();
        return;
    }
    UIOrderTabContainer::Notify(msg);
}

void UIFuturesPendingContainer::cancelAll() {
    if (cancelAllTask) return;
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return;
    const std::string coin = FuturesUi::coinWordOf(*FuturesUi::frameOf("frame0"));
    if (!NData::FuturesOrderPendingManager::getInstance()->hasPendingOrders(coin, account)) return;
    if (cancelAllAlert) cancelAllAlert->SetText(L"");
    cancelAllTask = std::make_shared<TASK::FuturesBatchCancelAllTask>(coin, account);
    // The callback is attached before the task is queued, so that an early end is not missed.
    cancelAllTask->stateChanged.add(&cancelAllCallback);
    if (cancelAllButton) cancelAllButton->SetEnabled(false);
    // A refused task will not report an end, so the steps above are undone here; a cancelAllTask
    // left set would block later clicks.
    if (!OS::TaskManager::getInstance()->addTask(cancelAllTask)) {
        cancelAllTask->stateChanged.remove(&cancelAllCallback);
        cancelAllTask.reset();
        if (cancelAllButton) cancelAllButton->SetEnabled(true);
        if (cancelAllAlert) cancelAllAlert->SetText(FuturesUi::kBusyText);
    }
}

void UIFuturesPendingContainer::onCancelAllEnded(const OS::Task& t) {
    // Drops reports from a task that is not the current one. The identity check also makes the
    // cast below valid, since cancelAll stores nothing but a FuturesBatchCancelAllTask.
    if (!cancelAllTask || &t != cancelAllTask.get()) return;
    const OS::TaskState state = t.getState();
    if (state != OS::TASK_SUCCEEDED && state != OS::TASK_FAILED && state != OS::TASK_CANCELLED) return;
    cancelAllTask->stateChanged.remove(&cancelAllCallback);
    const auto& batch = static_cast<const TASK::FuturesBatchCancelAllTask&>(t);
    // A batch that did not go through (or whose answer was lost) leaves its orders open; the
    // list shows them, and the reason stands here.
    if (cancelAllAlert) cancelAllAlert->SetText(state == OS::TASK_SUCCEEDED ? L"" : batch.getErrorText().c_str());
    // This may drop the last reference to the task, so the error text had to be read before it.
    cancelAllTask.reset();
    if (cancelAllButton) cancelAllButton->SetEnabled(true);
}
