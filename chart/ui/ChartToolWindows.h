#pragma once
// Gives the chart engine and the chart panel the windows of this layer that they make
// through factories: the K-line period bar in each pane's strip, the drawing-tools palette
// of each chart panel, and the indicator parameter editor that the value axes' settings
// buttons open. The program's composition root calls it once before the first chart window
// opens; again changes nothing.
//
// Threading: UI thread only.

#include <string>

class CUIKlinePeriodWnd;

void installChartToolWindows();

// The period bar that a pane's strip carries, or null (none made yet, or closed).
CUIKlinePeriodWnd* findPeriodBar(const std::string& pane);
