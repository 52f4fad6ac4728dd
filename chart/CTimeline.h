#pragma once
// Which bars of a pane are on screen and where: the zoom level (17 bar widths and gaps), the
// window of visible bars, the cursor bar of the cross-hair and the keyboard, and the mapping
// between bar positions and x. One per pane (named after it); the pane's data areas and its
// time axis share it, so they scroll and zoom together.
//
// Slot geometry: the slot of bar p starts at slotOrigin + (p - firstVisibleBar) * pitch; the
// gap comes first, then the bar; the last slot ends at the strip's right edge.
//
// Threading: UI thread only.

#include <string>

#include "chart/CChartObject.h"

namespace Velmor {
namespace Chart {

class CMainDataSource;

class CTimeline : public CChartObject {
    VELMOR_CLASS_ID(CTimeline, CChartObject)
public:
    static constexpr int kLevels = 17;
    static const int kBarWidths[kLevels];
    static const int kGaps[kLevels];
    // The level of a pane whose template has none.
    static constexpr int kDefaultLevel = 4;

    // Named after its pane (two parts at least, or std::out_of_range on use).
    explicit CTimeline(const std::string& paneName);
    ~CTimeline() override;

    // Takes the strip from the pane's main area (left + 4, width - 12).
    void layout();
    void recomputeWindow();
    // The first visible bar a window of `count` bars would start at; changes nothing.
    int initialFirstBar(int count) const;
    // Follows the pane's K-line source after an update.
    void onDataChanged();
    // level + delta within 0..16; with a window, recomputed and stored in the template.
    void zoom(int delta);
    // Drag: the window from the drag anchor and a horizontal offset (right shows older bars).
    void scrollByPixels(int dx);
    void moveCursorLeft();
    void moveCursorRight();
    // The cursor bar under x; false (cursor -1) outside the window.
    bool setCursorAtX(int x);
    int barToX(int bar) const { return (bar - firstVisibleBar) * pitch() + slotOrigin; }
    int clampFirstBar(int p) const;
    void dropCursorOutsideWindow();

    int pitch() const { return kBarWidths[zoomLevel] + kGaps[zoomLevel]; }
    int barWidth() const { return kBarWidths[zoomLevel]; }
    int gap() const { return kGaps[zoomLevel]; }
    // One past the last visible bar: min(first + visible count, bar count).
    int windowEnd() const;
    bool hasWindow() const { return firstVisibleBar >= 0; }
    // Centre column of a bar's slot.
    int barCentre(int bar) const { return barToX(bar) + gap() + barWidth() / 2; }

    bool changed = true;
    int stripLeft = 0;
    int stripWidth = 0;
    int slotOrigin = 0;
    int zoomLevel = 0;
    int appliedLevel = -1;
    int oldestBar = -1;
    int barCount = 0;
    int firstVisibleBar = -1;
    int cursorBar = -1;
    int visibleCount = 0;
    int dragAnchor = -1;

private:
    CMainDataSource* source() const;
    void storeZoom();
};

}  // namespace Chart
}  // namespace Velmor
