#pragma once
// The windows of the layers above the chart engine that the chart makes through factories:
// the chart's own panels (the period bar in each pane's strip, the drawing-tools palette, the
// indicator parameter editor) and the shell's (its control classes, its loading animation,
// the futures display popup of a detached chart window). The program's shell wiring fills
// one set and hands it to the chart manager by reference (CChartManager::attachWindowFactories);
// a factory left empty makes nothing, and the chart goes without that window.
//
// Threading: UI thread only; the set must outlive its attachment to the manager.

#include <functional>
#include <memory>
#include <string>

#include "platform/win32/win32.h"

class CControlUI;
class CWindowWnd;

namespace Velmor {
namespace Chart {

class LoadingIndicator;
class PeriodBarWindow;

struct ChartWindowFactories {
    // The loading animation over a data area of the host window; none: no animation.
    using LoadingIndicatorFactory = std::function<std::unique_ptr<LoadingIndicator>(CWindowWnd* host)>;
    // A period bar for the pane (frame + ".kN") as a child of the host window; none: the strip
    // stays empty.
    using PeriodBarFactory = std::function<std::unique_ptr<PeriodBarWindow>(CWindowWnd* host, const std::string& pane)>;
    // Opens the parameter editor of a data area's indicator at a screen point, owned by the
    // frame's host window; none: the value axes' settings buttons open nothing.
    using ParameterEditorOpener = std::function<void(const std::string& dataArea, POINT screen)>;
    // The program's own control class of a layout's class name, or null for the library's.
    using ControlFactory = std::function<CControlUI*(const wchar_t* className)>;
    // The drawing-tools palette of a frame, made (not created) for its chart panel; none or
    // null: the panel shows no palette.
    using ToolsPanelFactory = std::function<CWindowWnd*(const std::string& frameName)>;
    // The futures display-setting popup: (owner, frame name, screen x, screen y); none: no popup.
    using PopupOpener = std::function<void(HWND owner, const std::string& frameName, int x, int y)>;

    LoadingIndicatorFactory loadingIndicator;
    PeriodBarFactory periodBar;
    ParameterEditorOpener parameterEditor;
    ControlFactory controls;
    ToolsPanelFactory toolsPanel;
    PopupOpener futuresDisplay;
};

}  // namespace Chart
}  // namespace Velmor
