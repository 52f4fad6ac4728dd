#pragma once
// Where the drawing tools of one K-line pane stand on the screen: the bar slots of the pane's
// timeline, the price scale of its main range and the rectangle of its price area. The tools
// convert many anchors per mouse event and per paint, so the pane's tool manager looks these
// up by the pane's name once (resolve) and the tools read the numbers from here.
//
// Conversions, with w and g the bar width and gap of the zoom level, left the first slot's
// origin, first the first visible bar, max, scale and top those of the main range:
//   x of a bar    = left + (bar - first) * (w + g) + g + w div 2
//   y of a price  = top + trunc(scale * (max - price) + 0.5)   (top when the scale is 0)
//   bar under x   = first + (x - left) div (w + g)              (truncating toward zero)
//   price under y = max - (y - top) / scale
// Far-away prices (a tool dragged far off the scale) land far outside the area, never at an
// overflowed int.
//
// Threading: UI thread only.

#include <string>

#include "platform/win32/win32.h"

namespace Velmor {
namespace Chart {

class CChartArea;
class CMainDataSource;
class CRange;
class CTimeline;

struct ToolPaneGeometry {
    // Looks the pane's timeline, main range, price area and data source up; false (and
    // nothing usable) when the timeline, the range or the area is missing.
    bool resolve(const std::string& pane);

    int barX(int bar) const { return left + (bar - first) * pitch + gap + barWidth / 2; }
    int priceY(double price) const;
    int barAt(int x) const { return first + (x - left) / pitch; }
    // False for a scale of 0 (nothing mapped): the price is then left alone.
    bool priceAt(int y, double& price) const;
    bool inArea(int x, int y) const {
        return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
    }
    // Whether the bar is inside the visible window: [first, min(first + visible, count)).
    bool barVisible(int bar) const { return bar >= first && bar < windowEnd; }

    bool valid = false;
    CTimeline* timeline = nullptr;
    CRange* range = nullptr;
    CChartArea* mainArea = nullptr;
    // The pane's K-line source, or null when the pane shows something else.
    CMainDataSource* source = nullptr;
    int left = 0;
    int first = 0;
    int barWidth = 1;
    int gap = 1;
    int pitch = 2;
    int windowEnd = 0;
    double max = 0;
    double scale = 0;
    int top = 0;
    RECT area{0, 0, 0, 0};
};

}  // namespace Chart
}  // namespace Velmor
