#pragma once
// Adds margin to, or takes margin out of, one fixed-margin futures position. The position
// list opens it, modal over the frame's window, from a row's margin button with the
// position's key; it shows the coin and side, the chosen action, the most that can be moved
// and the liquidation price the new margin would give, and sends the change. One press sends
// one change: the confirm button is off while it runs, after a success until the window
// closes itself two seconds later (a success also clears the amount), and after a change of
// unknown outcome until the trader changes the amount. A refusal or an unknown outcome stays
// said while the figures below follow the exchange. The maximum and the
// liquidation price follow the position's and the account's figures as the exchange reports
// them (a change that went through shows its new maximum). A position that is gone when the
// window shows or when the change would be sent closes the window: nothing is computed with
// or sent for it.
//
// Ownership: made with `new` by openChangeBondWindow; deletes itself after its final message.
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/Task.h"
#include "futures/FuturesChangeBondEditor.h"
#include "model/Account2Maps.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "model/FuturesAccountList.h"

namespace Velmor {
namespace TASK {
class FuturesAddFixedBondTask;
class FuturesSubFixedBondTask;
}  // namespace TASK
}  // namespace Velmor

class FuturesChangeBondWnd : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr unsigned kCloseAfterSuccessMs = 2000;

    FuturesChangeBondWnd(const std::string& frameName, const std::string& positionKey);

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    const Velmor::NData::FuturesChangeBondEditor& getEditor() const { return editor; }

protected:
    ~FuturesChangeBondWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorFuturesChangeBondWnd"; }
    CDuiString GetSkinFile() override { return L"futures_change_bond_wnd.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    std::shared_ptr<Velmor::NData::FuturesPosition> findPosition() const;
    void bindPosition();
    void confirm();
    void onEditorChanged(Velmor::NData::FuturesChangeBondEditor::EEditorType code);
    void onTaskStateChanged(const Velmor::OS::Task& t, bool add);
    void showMode();
    // The bound position's latest record and the account's figures into the editor.
    void followFigures();

    std::shared_ptr<Velmor::NData::Frame> frame;
    const std::string positionKey;
    Velmor::NData::FuturesChangeBondEditor editor;
    std::shared_ptr<Velmor::TASK::FuturesAddFixedBondTask> addTask;
    std::shared_ptr<Velmor::TASK::FuturesSubFixedBondTask> subTask;
    // The last change's answer was lost: 确定 stays off until the trader changes the amount.
    bool outcomeUnknown = false;

    Velmor::NData::FuturesChangeBondEditor::Listeners::Callback editorCallback;
    Velmor::OS::Task::Callback addCallback;
    Velmor::OS::Task::Callback subCallback;
    Velmor::NData::Frame::FrameCallback coinCallback;
    Velmor::NData::Account2FuturesPositionList::KeyCallback positionsCallback;
    Velmor::NData::FuturesAccountList::IndexListeners::Callback accountsCallback;

    COptionUI* add = nullptr;
    COptionUI* reduce = nullptr;
    CControlUI* coin = nullptr;
    CControlUI* side = nullptr;
    CControlUI* action = nullptr;
    CEditUI* amount = nullptr;
    CControlUI* amountUnit = nullptr;
    CControlUI* limit = nullptr;
    CControlUI* forcePrice = nullptr;
    CControlUI* alert = nullptr;
    CControlUI* confirmButton = nullptr;
};

// Opens the margin window of the position with that key for the frame, modal over `owner`.
FuturesChangeBondWnd* openChangeBondWindow(HWND owner, const std::string& positionKey, const std::string& frameName);
