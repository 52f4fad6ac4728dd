#pragma once
// The popup listing the deals (fills) of one futures order: the time, price, contracts, value
// in coin and fee of each. The order lists open it from a row's detail button with a copy of
// the order's query; it loads the deals at every showing and grows to fit them. It holds the
// order's ids only, never the order record, so an order that leaves the lists meanwhile
// leaves nothing dangling; a load that fails (the order is gone, the session ended) empties
// the window to "暂无数据" instead of leaving it loading for ever. It closes when its account
// logs out or stops being the current one.
//
// Ownership: made with `new` by the order list; deletes itself after its final message.
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/Task.h"
#include "model/AccountList.h"
#include "model/FrameNamedObject.h"
#include "rest/requests/RequestParams.h"

namespace Velmor {
namespace API {
class FuturesDetailItem;
class FuturesDetailList;
}  // namespace API
namespace NData {
class Account;
}
namespace TASK {
class FuturesEntrustDetailTask;
}
}  // namespace Velmor

class UIEntrustDetailWnd : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kMessageRowHeight = 48;
    // How long to wait before asking again when another order's deals are still loading.
    static constexpr unsigned kRetryMs = 300;

    UIEntrustDetailWnd(const std::string& frameName, const Velmor::API::FuturesOrderQuery& query,
                       std::shared_ptr<Velmor::NData::Account> account, std::wstring coinSign);

    void Notify(TNotifyUI& msg) override;
    const std::shared_ptr<Velmor::TASK::FuturesEntrustDetailTask>& getTask() const { return task; }
    CListUI* getList() const { return list; }

protected:
    ~UIEntrustDetailWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIEntrustDetailWnd"; }
    CDuiString GetSkinFile() override { return L"future_entrust_detail_wnd.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onAccountChanged();
    void startLoading();
    void onTaskChanged(const Velmor::OS::Task& t);
    void fillRows(const Velmor::API::FuturesDetailList* deals);
    void addDealRow(Velmor::API::FuturesDetailItem& item);
    void addMessageRow(const std::wstring& text);
    void fitHeight(int deals);
    void setHeaderDragable(bool dragable);

    const Velmor::API::FuturesOrderQuery query;
    const std::shared_ptr<Velmor::NData::Account> account;
    const std::wstring coinSign;
    std::shared_ptr<Velmor::TASK::FuturesEntrustDetailTask> task;
    Velmor::OS::Task::Callback taskCallback;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;
    bool shown = false;

    CListUI* list = nullptr;
    CControlUI* headers[5] = {};
};
