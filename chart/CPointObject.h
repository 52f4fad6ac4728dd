#pragma once
// One anchor of a drawing tool, held in data coordinates (an absolute bar position of the
// pane's series and a price), so the tool stays on its bars and prices while the chart
// scrolls, zooms, rescales or receives new bars. A new anchor stands at bar -1, price -1.
//
// State: 0 idle, 1 fixed (placed while the tool is under construction, or idle on a tool
// whose line the pointer is over), 2 active (follows the pointer, or is under it). Only
// active anchors move and get the larger handle.
//
// Threading: UI thread only.

#include <string>

#include "chart/CChartObject.h"
#include "platform/win32/win32.h"

namespace Velmor {
namespace Chart {

class CToolObject;

class CPointObject : public CChartObject {
public:
    enum State { kIdle = 0, kFixed = 1, kActive = 2 };

    CPointObject(const std::string& paneName, CToolObject& tool);

    POINT toPixel() const;
    void setFromPixel(int x, int y);
    // As setFromPixel, then the price snaps to the open, high, low or close of a visible
    // bar whose value lies within 5 pixels of the pointer.
    void setFromPixelSnapped(int x, int y);
    // The bar value within reach of the price at bar b, or 0 for none (outside the visible
    // window, no bar there, or nothing within 5 pixels). On equal distances the close wins
    // over the low, the low over the high, the high over the open.
    double snapPrice(int b, double p) const;

    int barIndex = -1;
    double price = -1.0;
    int state = kIdle;
    CToolObject& tool;
};

}  // namespace Chart
}  // namespace Velmor
