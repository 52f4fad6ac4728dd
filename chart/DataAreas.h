#pragma once
// The data areas of a K-line pane: the price area (CMainArea) and an indicator sub-chart
// (CIndicatorArea). Both set the cross-hair while the mouse moves over them and scroll the
// pane's bars while it is dragged; the price area also passes the mouse to the pane's
// drawing tools, and a sub-chart maximises on a double click.
//
// Threading: UI thread only.

#include <string>

#include "chart/ChartLayouts.h"

namespace Velmor {
namespace Chart {

// Press, drag and release shared by both data areas.
struct DragState {
    bool dragging = false;
    int pressX = 0;
    int pressY = 0;
};

class CMainArea : public CDataViewArea {
    VELMOR_CLASS_ID(CMainArea, CDataViewArea)
public:
    explicit CMainArea(const std::string& name) : CDataViewArea(name) {}
    CChartArea* onMouseMove(int x, int y) override;
    void onMouseLeave(int x, int y) override { drag.dragging = false; }
    CChartArea* onMouseDown(int x, int y) override;
    int onMouseUp(int x, int y) override;
    CChartArea* getDataArea() override { return this; }

    DragState drag;
};

class CIndicatorArea : public CChartArea {
    VELMOR_CLASS_ID(CIndicatorArea, CChartArea)
public:
    explicit CIndicatorArea(const std::string& name) : CChartArea(name) {}
    CChartArea* onMouseMove(int x, int y) override;
    void onMouseLeave(int x, int y) override { drag.dragging = false; }
    CChartArea* onMouseDown(int x, int y) override;
    int onMouseUp(int x, int y) override;
    // Maximises the sub-chart, or restores it.
    CChartArea* onDoubleClick(int x, int y) override;
    CChartArea* getDataArea() override { return this; }

    DragState drag;
};

}  // namespace Chart
}  // namespace Velmor
