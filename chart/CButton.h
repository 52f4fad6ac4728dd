#pragma once
// A small clickable area (the value axes' settings, maximise and close buttons): hovered
// while the mouse is over it, pressed between a press and the release, and clicked when the
// release comes inside while pressed.
//
// Threading: UI thread only.

#include <string>

#include "chart/CChartArea.h"

namespace Velmor {
namespace Chart {

class CButton : public CChartArea {
    VELMOR_CLASS_ID(CButton, CChartArea)
public:
    explicit CButton(const std::string& name);

    // Empty caption: the current size; otherwise the caption's width in the chart font + 8.
    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    CChartArea* onMouseMove(int x, int y) override;
    void onMouseLeave(int x, int y) override;
    CChartArea* onMouseDown(int x, int y) override;
    int onMouseUp(int x, int y) override;

    std::wstring caption;
    bool pressed = false;
    Signal<CButton*> clicked;
};

}  // namespace Chart
}  // namespace Velmor
