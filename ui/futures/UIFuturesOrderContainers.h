#pragma once
// The futures "pending" and "history" views of the trade panel: a tab strip ("normal" for
// limit and market orders, kind 7; "trail" for trail orders, kind 8) over the list of the
// chosen kind, following the order kind shared with the futures order window. The pending
// container also cancels every open order of the frame's coin at once ("cancel_all", shown
// with the normal tab): one click sends one batch cancel, the button is off while it runs,
// and what did not go through is said next to it.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/HashMap.h"
#include "core/Task.h"
#include "ui/spot/UIOrderTabContainer.h"

// The tab maps of the two containers (kind -> list pane); they add nothing to the map.
class FuturesHistoryMap : public Velmor::Util::HashMap<int, OWindowImplBase*> {};
class FuturesPendingMap : public Velmor::Util::HashMap<int, OWindowImplBase*> {};

class UIFuturesHistoryContainer : public UIOrderTabContainer {
public:
    explicit UIFuturesHistoryContainer(const std::string& frameName);

protected:
    ~UIFuturesHistoryContainer() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIFuturesHistoryContainer"; }
    CDuiString GetSkinFile() override { return L"futures_history_container.xml"; }
    OWindowImplBase* makePane(int kind, std::wstring& windowName) override;
};

class UIFuturesPendingContainer : public UIOrderTabContainer {
public:
    explicit UIFuturesPendingContainer(const std::string& frameName);

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    // Cancels every open order of the frame's coin; nothing while none is open or a batch
    // cancel of this container runs.
    void cancelAll();
    const std::shared_ptr<Velmor::OS::Task>& getCancelAllTask() const { return cancelAllTask; }

protected:
    ~UIFuturesPendingContainer() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIFuturesPendingContainer"; }
    CDuiString GetSkinFile() override { return L"futures_pending_container.xml"; }
    OWindowImplBase* makePane(int kind, std::wstring& windowName) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void showCancelAll(int kind);
    void onCancelAllEnded(const Velmor::OS::Task& task);

    CControlUI* cancelAllButton = nullptr;
    CControlUI* cancelAllAlert = nullptr;
    std::shared_ptr<Velmor::OS::Task> cancelAllTask;
    Velmor::OS::Task::Callback cancelAllCallback;
    OrderKindSelection::Listeners::Callback cancelAllKindCallback;
};
