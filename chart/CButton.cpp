/*
 * Remembers a press in onMouseDown and turns it into one clicked signal in onMouseUp if the
 * release is inside too; leaving the area in between cancels it.
 */
#include "chart/CButton.h"

#include "chart/ChartDrawing.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CButton);

CButton::CButton(const std::string& n) : CChartArea(n) {}

void CButton::measure(Gdiplus::Graphics* graphics, int, int) {
    if (caption.empty() || !graphics) {
        measuredWidth = width();
        measuredHeight = height();
        return;
    }
    Gdiplus::RectF box;
    graphics->MeasureString(caption.c_str(), static_cast<Gdiplus::INT>(caption.size()), getChartFont(),
                            Gdiplus::PointF(0, 0), &box);
    // The cast cuts the fraction off: a caption 31.6 wide gives 39.
    measuredWidth = static_cast<int>(box.Width + 8);
    measuredHeight = height();
}

CChartArea* CButton::onMouseMove(int x, int y) {
    if (contains(x, y)) {
        setHovered(this);
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return this;
    }
    setHovered(nullptr);
    return nullptr;
}

void CButton::onMouseLeave(int, int) { pressed = false; }

CChartArea* CButton::onMouseDown(int x, int y) {
    if (!contains(x, y)) return nullptr;
    pressed = true;
    return this;
}

int CButton::onMouseUp(int x, int y) {
    const bool click = pressed && contains(x, y);
    // Cleared before the signal, so a handler of clicked already finds the button released.
    pressed = false;
    if (click) clicked.emit(this);
    // Zero lets a group offer the release to its remaining children.
    return 0;
}

}  // namespace Chart
}  // namespace Velmor
