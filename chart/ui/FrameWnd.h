#pragma once
// A detached chart window: a top-level window with a frame of its own ("frame1" to "frame5",
// the first free one), a title band with the coin button (its selector opens under it), the
// futures display-setting button (shown for contracts) and minimise, maximise, restore and
// close buttons, around the frame's chart panel. The frame exists exactly as long as the
// window: the window registers it when it is made and removes it when it goes, so the name
// is free for the next detached window. At most five exist at a time.
//
// When the frame's coin leaves the coin list (a delivered contract), the frame manager moves
// the frame to the BTC of its site and the window follows.
//
// Ownership: made with `new`; deletes itself after its final message.
// Threading: UI thread only.

#include <functional>
#include <string>

#include "chart/ui/ChartWindowBase.h"
#include "core/ListenerList.h"
#include "model/FrameNamedObject.h"

class UIChartPanel;

namespace Velmor {
namespace NData {
class Frame;
}
}  // namespace Velmor

class FrameWnd : public ChartWindowBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr int kMaxDetached = 5;
    static constexpr int kCaptionHeight = 26;

    // The first frame name "frame1" … "frame5" not in use, or "" when all five are.
    static std::string nextFreeFrameName();
    // A new window for the next free frame, of its layout's size (or the work area's, when
    // that is smaller), centred; null when five exist.
    static FrameWnd* openNext();

    // Registers the frame of the name (on the BTC of the current account's site).
    explicit FrameWnd(const std::string& frameName);

    UIChartPanel* getChartPanel() const { return chartPanel; }
    void onFrameChanged(Velmor::NData::Frame& frame);

protected:
    ~FrameWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorFrameWnd"; }
    CDuiString GetSkinFile() override { return L"frame_wnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    void showCoin(const std::string& coinKey);

    UIChartPanel* chartPanel = nullptr;
    CControlUI* coinSelector = nullptr;
    CControlUI* futuresDisplayButton = nullptr;
    CControlUI* minButton = nullptr;
    CControlUI* maxButton = nullptr;
    CControlUI* restoreButton = nullptr;
    CControlUI* closeButton = nullptr;
    Velmor::OS::Subscription coinChanged;
    Velmor::OS::Subscription coinReplaced;
};
