#pragma once
// The trade-history chart's plotters, registered under the trade area's name (frame +
// ".trade.main") followed by the role: ".background" (TradeHistoryBackgroundPlotter: the
// caption header with time, price and amount, and the body) and ".main"
// (TradeHistoryPlotter: the trades of the newest snapshot, newest at the top, the price
// green for a buy and red for a sell, amounts with their padding zeros dimmed).
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "chart/CPlotter.h"

namespace Gdiplus {
class Pen;
class SolidBrush;
}  // namespace Gdiplus

namespace Velmor {
namespace Chart {

class TradeHistoryBackgroundPlotter : public CBackgroundPlotter {
    VELMOR_CLASS_ID(TradeHistoryBackgroundPlotter, CBackgroundPlotter)
public:
    explicit TradeHistoryBackgroundPlotter(const std::string& name);
    ~TradeHistoryBackgroundPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    std::unique_ptr<Gdiplus::SolidBrush> body, header, caption;
    std::unique_ptr<Gdiplus::Pen> separator;
};

class TradeHistoryPlotter : public CPlotter {
    VELMOR_CLASS_ID(TradeHistoryPlotter, CPlotter)
public:
    static constexpr int kRowHeight = 14;
    explicit TradeHistoryPlotter(const std::string& name);
    ~TradeHistoryPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    std::unique_ptr<Gdiplus::SolidBrush> neutral, buy, dimBuy, sell, dimSell;
};

}  // namespace Chart
}  // namespace Velmor
