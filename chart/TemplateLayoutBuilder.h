#pragma once
// Builds a frame's chart objects for one of the six template layouts from the frame's
// template configuration: per K-line pane its data source, period-bar strip, time axis,
// the table of the price row and the template's indicator rows, the timeline and every
// plotter; the layout groups that place the panes; and the frame's theme. Building replaces
// every object the frame had.
//
// Right of the panes, when the frame shows them, the trade list (outermost) and the depth
// chart, each a pane of its own with its data source, area and plotters. The period bar in
// each pane's strip is a window that the strip's area makes when the chart manager was given
// its factory.
//
// Threading: UI thread only.

#include <string>

#include "chart/CChartManager.h"

namespace Velmor {
namespace Chart {

class CChartAreaGroup;
class CTemplateConfig;

// The builder of a layout type (0..5), which the chart manager has from its construction;
// another type builds nothing.
void buildTemplateLayout(int layoutType, const FrameLayoutKeys& keys);

// The trade list's width; the depth chart's is COrderBookArea::kWidth.
constexpr int kTradeHistoryWidth = 190;

// A data source of a class (CMainDataSource, OrderBookDataSource, TradeHistoryDataSource) by
// its class id, registered under the pane and refreshed; another class throws OS::Exception.
void buildDataSource(int classId, const std::string& paneName, const std::string& seriesKey);
// A side pane with its area and plotters; a key its source refuses leaves the pane out.
void buildSidePane(CChartAreaGroup* root, int classId, const std::string& pane, const std::string& key);
void buildDepthPlotters(const std::string& orderPane);
void buildTradePlotters(const std::string& tradePane);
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
