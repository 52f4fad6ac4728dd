#pragma once
// The windows of this layer that the chart engine and the chart panel make through the
// factories the chart manager is given: the K-line period bar in each pane's strip, the
// drawing-tools palette of each chart panel, and the indicator parameter editor that the
// value axes' settings buttons open. The program's shell wiring puts them into the set it
// hands to the chart manager.
//
// Threading: UI thread only.

#include <string>

#include "chart/ChartWindowFactories.h"

class CUIKlinePeriodWnd;

// Fills the period bar, palette and parameter editor factories of the set.
void putChartToolWindows(Velmor::Chart::ChartWindowFactories& factories);

// The period bar that a pane's strip carries, or null (none made yet, or closed).
CUIKlinePeriodWnd* findPeriodBar(const std::string& pane);
