#pragma once
// The popup of a fixed-margin futures account that lists, for the main frame's coin, what can
// be transferred out and one row per contract period (this week, next week, quarter) with
// the contract's available amount, balance, realised profit, fixed margin, frozen amount and
// unrealised profit. It follows the futures account while open and closes as soon as the
// pointer leaves it or enters its "shield" strip, on Esc and on a click elsewhere in the
// program; it never takes the keyboard (HoverPopupWnd).
//
// Ownership: made with `new` by the fixed-margin summary bar; deletes itself after its final
// message.
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/HoverPopupWnd.h"
#include "model/FuturesAccountList.h"
#include "model/FrameNamedObject.h"

namespace Velmor {
namespace NData {
class Frame;
class FuturesAccount;
}  // namespace NData
}  // namespace Velmor

class FixedFuturesAccountInfoWnd : public HoverPopupWnd, public Velmor::NData::FrameNamedObject {
public:
    explicit FixedFuturesAccountInfoWnd(const std::string& frameName);

    void Notify(TNotifyUI& msg) override;
    // Rewrites every figure from the current account's futures record.
    void refresh();

protected:
    ~FixedFuturesAccountInfoWnd() override;
    // With the trailing blank the skin's class table has.
    LPCTSTR GetWindowClassName() const override { return L"VelmorContractAccountAssetsInfoWnd "; }
    CDuiString GetSkinFile() override { return L"fixed_futures_info_wnd.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    struct Row {
        CControlUI* name = nullptr;
        CControlUI* available = nullptr;
        CControlUI* balance = nullptr;
        CControlUI* realised = nullptr;
        CControlUI* fixedMargin = nullptr;
        CControlUI* frozen = nullptr;
        CControlUI* unrealised = nullptr;
        CControlUI* layout = nullptr;
    };
    void fillRow(Row& row, const std::string& contractId, const std::string& coin,
                 const Velmor::NData::FuturesAccount& funds, const std::wstring& sign);

    std::shared_ptr<Velmor::NData::Frame> frame;
    Velmor::NData::FuturesAccountList::IndexListeners::Callback onFuturesAccountsChanged;
    Row rows[3];
    CControlUI* allContractBalance = nullptr;
};
