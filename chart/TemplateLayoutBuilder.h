#pragma once
// Builds a frame's chart objects for one of the six template layouts from the frame's
// template configuration: per K-line pane its data source, period-bar strip, time axis,
// the table of the price row and the template's indicator rows, the timeline and every
// plotter; the layout groups that place the panes; and the frame's theme. Building replaces
// every object the frame had.
//
// The depth ladder and the trade-history chart beside the panes, and the period bar inside
// the strip above each pane, are windows and panes of their own that join the frame when
// they exist; the builders leave their places empty until then.
//
// Threading: UI thread only.

#include <string>

#include "chart/CChartManager.h"

namespace Velmor {
namespace Chart {

class CTemplateConfig;

// Registers the six builders with the chart manager (once; again does nothing new).
void installTemplateLayoutBuilders();

// The builder of a layout type (0..5); another type builds nothing.
void buildTemplateLayout(int layoutType, const FrameLayoutKeys& keys);

void buildDataSource(const std::string& paneName, const std::string& seriesKey);
void buildPaneCharts(const std::string& pane, const CTemplateConfig& config);
void buildMainRow(const std::string& pane, const CTemplateConfig& config);
// A sub-chart row for a template entry (NAME or NAME(a:b...)); false when the indicator
// cannot have one (the row is removed again).
bool buildIndicatorRow(const std::string& pane, const std::string& entry, bool updateTemplate);
void buildTimeline(const std::string& pane, const CTemplateConfig& config);

// The sub-chart indicators that get a row from a template entry.
bool isSubChartIndicator(const std::string& name);

}  // namespace Chart
}  // namespace Velmor
