/*
 * Paints the trade list in two layers: a background with the column captions, and the rows over
 * it. Both take their brush colours from the theme and do nothing unless the data source is a
 * trade history source. The row plotter holds a snapshot of the history while it draws and goes
 * from the last stored trade backwards until the area is full. The two share fixed column offsets
 * and the header height, so a change in one must be matched in the other.
 */
#include "chart/TradeHistoryPlotters.h"

#include <algorithm>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/CTheme.h"
#include "chart/ChartDrawing.h"
#include "chart/TradeHistoryDataSource.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/DisplaySigns.h"
#include "model/Exchange.h"
#include "model/ExchangeList.h"
#include "model/TradeHistory.h"
#include "platform/gdiplus/gdiplus.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(TradeHistoryBackgroundPlotter);
VELMOR_DEFINE_CLASS_ID(TradeHistoryPlotter);

namespace {

std::unique_ptr<Gdiplus::SolidBrush> tradeHistoryBrush() {
    return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0));
}

// Without a theme the colour is 0, which is fully transparent.
void tradeHistoryColour(Gdiplus::SolidBrush& brush, CTheme* theme, int index) {
    brush.SetColor(Gdiplus::Color(theme ? theme->getColor(index) : 0));
}

void tradeHistoryText(Gdiplus::Graphics* g, const std::wstring& text, int left, int top, int width, int height,
                      int horizontal, const Gdiplus::Brush* brush, const Gdiplus::Font* font) {
    // A pane narrower than a column's margins gives a width of zero or less, and that text is left
    // out.
    if (text.empty() || width <= 0 || !font) return;
    g->DrawString(text.c_str(), static_cast<Gdiplus::INT>(text.size()), font,
                  Gdiplus::RectF(static_cast<Gdiplus::REAL>(left), static_cast<Gdiplus::REAL>(top),
                                 static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height)),
                  chartFormat(horizontal, 1), brush);
}

// The class id is checked before the cast, so a missing source or one of another kind gives null.
TradeHistoryDataSource* asTradeSource(CDataSource* s) {
    return s && s->isInstanceOf(TradeHistoryDataSource::classId) ? static_cast<TradeHistoryDataSource*>(s) : nullptr;
}

// A coin that is not in the list counts as not being a futures contract.
bool tradeHistoryIsFutures(const std::string& coinKey) {
    NData::CoinList* coins = NData::CoinList::getInstance();
    const std::shared_ptr<NData::Coin> coin = coins ? coins->find(coinKey) : nullptr;
    return coin && coin->kind == NData::COIN_FUTURES;
}

}  // namespace

TradeHistoryBackgroundPlotter::TradeHistoryBackgroundPlotter(const std::string& n)
    : CBackgroundPlotter(n),
      body(tradeHistoryBrush()),
      header(tradeHistoryBrush()),
      caption(tradeHistoryBrush()),
      separator(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f)) {}

TradeHistoryBackgroundPlotter::~TradeHistoryBackgroundPlotter() = default;

void TradeHistoryBackgroundPlotter::applyTheme(CTheme* t) {
    tradeHistoryColour(*body, t, colorIndex);
    tradeHistoryColour(*header, t, 14);
    tradeHistoryColour(*caption, t, 36);
    separator->SetColor(Gdiplus::Color(t ? t->getColor(16) : 0));
}

void TradeHistoryBackgroundPlotter::draw(Gdiplus::Graphics* g) {
    TradeHistoryDataSource* source = asTradeSource(dataSource);
    // Without a snapshot the background is painted only when the area has changed, and then
    // without the captions.
    if (!area || !source || (!area->changed && source->getStatus() == 0)) return;
    const RECT& r = area->rect;
    const int left = r.left, top = r.top, width = r.right - r.left;
    if (source->getStatus() == 1) {
        g->FillRectangle(header.get(), left, top, width, 24);
        std::wstring sign;
        if (NData::ExchangeList* sites = NData::ExchangeList::getInstance())
            if (std::shared_ptr<NData::Exchange> site = sites->find(source->getPart(0))) sign = site->getCurrencySign();
        std::wstring unit = NData::getCoinSign(source->getPart(1));
        // For futures the currency sign and unit come from the user's settings instead of the
        // exchange and coin; without settings the first pair stays.
        if (tradeHistoryIsFutures(source->getCoinKey()))
            if (NData::PropertyManager* settings = NData::PropertyManager::getInstance()) {
                sign = NData::getDisplayCurrencySign(*settings);
                unit = NData::getContractLabel(*settings, source->getCoinKey());
            }
        const Gdiplus::Font* font = getChartFont();
        tradeHistoryText(g, L"时间", left + 19, top, 43, 24, 0, caption.get(), font);
        tradeHistoryText(g, L"成交价(" + sign + L")", left + 62, top, width, 24, 0, caption.get(), font);
        // Ends 6 pixels before the right edge, the same limit the amounts in the rows use.
        tradeHistoryText(g, L"成交量(" + unit + L")", left, top, width - 6, 24, 2, caption.get(), font);
        g->DrawLine(separator.get(), left, top + 24, static_cast<int>(r.right) - 1, top + 24);
    }
    // The body starts below the 24-pixel header and its 1-pixel separator; an area shorter than
    // that gets a height of 0 instead of a negative one.
    g->FillRectangle(body.get(), left, top + 25, width, std::max(0, static_cast<int>(r.bottom - r.top) - 25));
}

TradeHistoryPlotter::TradeHistoryPlotter(const std::string& n)
    : CPlotter(n),
      neutral(tradeHistoryBrush()),
      buy(tradeHistoryBrush()),
      dimBuy(tradeHistoryBrush()),
      sell(tradeHistoryBrush()),
      dimSell(tradeHistoryBrush()) {}

TradeHistoryPlotter::~TradeHistoryPlotter() = default;

void TradeHistoryPlotter::applyTheme(CTheme* t) {
    tradeHistoryColour(*neutral, t, 32);
    tradeHistoryColour(*buy, t, 25);
    tradeHistoryColour(*dimBuy, t, 29);
    tradeHistoryColour(*sell, t, 26);
    tradeHistoryColour(*dimSell, t, 30);
}

void TradeHistoryPlotter::draw(Gdiplus::Graphics* g) {
    // The list goes with a K-line chart: a frame without one shows no trades.
    CDataSource* kLines = CChartManager::getInstance()->getDataSource(getPrefix(0) + ".k0");
    TradeHistoryDataSource* source = asTradeSource(dataSource);
    if (!kLines || !kLines->isInstanceOf(CMainDataSource::classId) || !source || source->getStatus() == 0 || !area) return;
    const std::shared_ptr<NData::TradeHistory> history = source->getTradeHistory();
    if (!history) return;
    // Must stay in scope until the loop ends, since the rows are read from it.
    NData::TradeHistory::ScopedSnapshot snapshot(*history);
    if (!snapshot) return;
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    // Without settings both units fall back to 0.
    const int contractUnit = settings ? static_cast<int>(settings->getInt64("showContractType")) : 0;
    const int currencyUnit = settings ? static_cast<int>(settings->getInt64("showCurrencyType")) : 0;
    const bool wholeContracts = tradeHistoryIsFutures(source->getCoinKey()) && contractUnit == 0;
    const RECT& r = area->rect;
    const int left = r.left, width = r.right - r.left;
    const int fractionRight = width - 6;
    // Whole contracts have no fraction, so their amount reaches the right margin. Otherwise 31
    // pixels are kept for the decimals: at width 200 the whole part ends at 163 and the fraction
    // at 194.
    const int wholeWidth = wholeContracts ? width - 6 : width - 37;
    const Gdiplus::Font* font = getChartBoldFont();
    const auto& trades = snapshot->rows.rowVector();
    // The first row starts 3 pixels below the 25 taken by the header and separator.
    int y = r.top + 28;
    for (auto it = trades.rbegin(); it != trades.rend(); ++it) {
        const NData::TradeHistoryItem* trade = it->get();
        if (trade) {
            // Every type other than "2" is coloured as a buy, an empty one included.
            const bool isBuy = trade->getType() != "2";
            const Gdiplus::SolidBrush* side = isBuy ? buy.get() : sell.get();
            const Gdiplus::SolidBrush* dim = isBuy ? dimBuy.get() : dimSell.get();
            tradeHistoryText(g, trade->getTimeText(), left + 6, y, 56, kRowHeight, 0, neutral.get(), font);
            tradeHistoryText(g, trade->getPriceText(currencyUnit), left + 62, y, width, kRowHeight, 0, side, font);
            const std::wstring whole = trade->getAmountIntegerText(contractUnit);
            // An amount whose whole part starts with 0 is dimmed, like its decimals.
            tradeHistoryText(g, whole, left, y, wholeWidth, kRowHeight, 2, !whole.empty() && whole[0] == L'0' ? dim : side,
                             font);
            if (!wholeContracts) {
                const std::wstring zeros = trade->getAmountPaddingText(contractUnit);
                // The fraction's right limit moves left by 7 pixels for each padding zero, and the
                // zeros fill that gap in the neutral colour. At width 200 with two zeros the
                // fraction ends at 180 and the zeros at 194.
                tradeHistoryText(g, trade->getAmountFractionText(contractUnit), left, y,
                                 fractionRight - 7 * static_cast<int>(zeros.size()), kRowHeight, 2, dim, font);
                tradeHistoryText(g, zeros, left, y, fractionRight, kRowHeight, 2, neutral.get(), font);
            }
        }
        // A null entry still takes up a row, which stays blank.
        y += kRowHeight;
        // Stops when the next row would pass 4 pixels above the bottom. The test comes after
        // drawing, so the first row is drawn even in a very short area.
        if (y + kRowHeight > r.bottom - 4) break;
    }
}

}  // namespace Chart
}  // namespace Velmor
