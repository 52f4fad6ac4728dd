#pragma once
// The chart's compiled-in pictures: the value-axis buttons, PNG resources 136 (close), 137
// (maximise), 138 (settings) and 139 (restore). Registering them twice does nothing.
//
// Threading: any thread (once).

namespace Velmor {
namespace Chart {

void registerChartImages();

}  // namespace Chart
}  // namespace Velmor
