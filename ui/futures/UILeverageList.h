#pragma once
// The drop-down under the lever control of the futures account bar (cross margin): the two
// lever rates of the exchange, 10 and 20. Choosing the other rate of the main frame's coin
// asks the exchange to switch it, unless the account has open orders or positions in either
// coin: then a message says why and nothing is sent. Every click, and the loss of the focus,
// closes the list.
//
// Ownership: made with `new` by the futures account bar; deletes itself after its final
// message.
// Threading: UI thread only.

#include <memory>

#include "app/controls/OWindowImplBase.h"

namespace Velmor {
namespace NData {
class Frame;
}
}  // namespace Velmor

class UILeverageList : public OWindowImplBase {
public:
    UILeverageList();

    void Notify(TNotifyUI& msg) override;
    // Sends nothing for the present rate, without a coin in the frame or without a current
    // account; shows the blocking message when orders or positions exist.
    void switchLeverRate(int rate);

protected:
    ~UILeverageList() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUILoginedAccountList"; }
    CDuiString GetSkinFile() override { return L"leverage_list.xml"; }
    void InitWindow() override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    std::shared_ptr<Velmor::NData::Frame> frame;
    CControlUI* current = nullptr;
    CControlUI* tenfold = nullptr;
    CControlUI* twentyfold = nullptr;
};
