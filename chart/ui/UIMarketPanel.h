#pragma once
// The main window's market area for a frame ("frame0"): the market board while the frame has
// no coin, the frame's chart panel once one is chosen (on the board, in the coin selector or
// in a detached window's frame). Esc returns to the board: it clears the current account and
// the frame's coin.
//
// Ownership: made with `new` by the main window as a hidden child window; deletes itself
// after its final message (the board and the panel go with it).
// Threading: UI thread only.

#include <string>

#include "chart/ui/ChartWindowBase.h"
#include "core/ListenerList.h"
#include "model/FrameNamedObject.h"

class UIChartPanel;
class UIMarketBoard;

namespace Velmor {
namespace NData {
class Frame;
}
}  // namespace Velmor

class UIMarketPanel : public ChartWindowBase, public Velmor::NData::FrameNamedObject {
public:
    explicit UIMarketPanel(const std::string& frameName);

    UIMarketBoard* getMarketBoard() const { return marketBoard; }
    UIChartPanel* getChartPanel() const { return chartPanel; }
    // Shows the board without a coin and the chart panel with one; the shown one gets the
    // keyboard focus.
    void onFrameChanged(Velmor::NData::Frame& frame);

protected:
    ~UIMarketPanel() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIMarketPanel"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
    void InitWindow() override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    UIMarketBoard* marketBoard = nullptr;
    UIChartPanel* chartPanel = nullptr;
    Velmor::OS::Subscription coinChanged;
};
