#pragma once
// The child window that shows every chart of one frame ("frame0" ...). It keeps two
// off-screen pictures: the base layers of every pane, redrawn only where invalidated, and a
// copy of them with the overlays (legends, cross-hair, buttons) drawn again on each paint,
// which goes to the window. It builds or re-keys the frame's charts for the frame's layout and
// coin, turns mouse and key messages into the chart manager's operations, and repaints when
// the K-line series, the frame, the order books, trade histories, display settings or the
// market feeds (a pane without data that cannot come says so) change.
//
// Faults in the chart never reach the message loop: a handler that meets one draws or does
// nothing more for that message and stderr says so once.
//
// Ownership: made with `new`; deletes itself after its final message.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "model/FrameNamedObject.h"
#include "platform/dui/UIlib.h"

namespace Velmor {
namespace Chart {
class FramePicture;
}
}  // namespace Velmor

class UIChartView : public WindowImplBase, public ITranslateAccelerator, public Velmor::NData::FrameNamedObject {
public:
    explicit UIChartView(const std::string& frameName);
    ~UIChartView() override;

    LPCTSTR GetWindowClassName() const override { return L"VqUIKLineFrame"; }
    void InitWindow() override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT TranslateAccelerator(MSG* pMsg) override;
    void OnFinalMessage(HWND hWnd) override;

    // Builds the frame's charts for a layout type (or, for the same type, switches their
    // series to the frame's coin), then invalidates every pane and repaints.
    void applyLayout(int layoutType, bool force);
    void repaint();

    int getLastLayoutType() const { return lastLayoutType; }

protected:
    CDuiString GetSkinFolder() override { return L"skin"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
    // Esc and Enter are the chart's keys.
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }

private:
    // The view's pictures at its size (a view made at 0 x 0 takes its DC at its first size).
    bool makePicture(int width, int height);
    void paint();
    void invalidatePanes();
    int frameLayoutType() const;
    std::string frameName() const { return getFirstNamePart(); }
    template <typename F>
    void guarded(const char* what, F&& f);

    HDC windowDC = nullptr;
    std::unique_ptr<Velmor::Chart::FramePicture> picture;
    int lastLayoutType = -1;
    bool trackingMouse = false;

    Velmor::OS::Subscription seriesUpdated_;
    Velmor::OS::Subscription coinChanged_;
    Velmor::OS::Subscription layoutChanged_;
    Velmor::OS::Subscription tradesUpdated_;
    Velmor::OS::Subscription booksUpdated_;
    Velmor::OS::Subscription settingsChanged_;
    Velmor::OS::Subscription feedsChanged_;
};
