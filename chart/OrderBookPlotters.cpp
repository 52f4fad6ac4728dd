/*
 * Paints the depth pane: header and background, the ladder of asks and bids around a price band,
 * the merge-step footer, and the outline of the row under the mouse. The ladder computes the
 * layout, and the other plotters read its rectangles and colours. To save work it remembers the
 * cells it drew and repaints only those that differ. The background asks the same canKeepPicture()
 * before it clears anything, so it must run before the ladder, with nothing changing in between
 * that would alter the answer.
 */
#include "chart/OrderBookPlotters.h"

#include <algorithm>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/COrderBookArea.h"
#include "chart/CTheme.h"
#include "chart/ChartDrawing.h"
#include "chart/OrderBookDataSource.h"
#include "core/NamePath.h"
#include "futures/FuturesEstimatedPriceList.h"
#include "futures/FuturesIndicesList.h"
#include "model/AccountList.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/DisplaySigns.h"
#include "model/Exchange.h"
#include "model/ExchangeList.h"
#include "model/Frame.h"
#include "model/FrameManager.h"
#include "model/OrderBook.h"
#include "model/OrderBookClickedParams.h"
#include "platform/gdiplus/gdiplus.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(OrderBookBackgroundPlotter);
VELMOR_DEFINE_CLASS_ID(OrderBookPlotter);
VELMOR_DEFINE_CLASS_ID(COrderBookAreaToolPlotter);
VELMOR_DEFINE_CLASS_ID(COrderBookSelectionPlotter);

namespace {

// Colour 0 is fully transparent; applyTheme sets the real one later.
std::unique_ptr<Gdiplus::SolidBrush> orderBookBrush() { return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0)); }

void orderBookSetColour(Gdiplus::SolidBrush& brush, CTheme* theme, int index) {
    brush.SetColor(Gdiplus::Color(theme ? theme->getColor(index) : 0));
}

// Right-aligned text ending at `right` in a row box from `left`.
void orderBookTextRight(Gdiplus::Graphics* g, const std::wstring& text, const Gdiplus::Font* font, int left, int right,
                        int top, int height, const Gdiplus::Brush* brush, int vertical = 0) {
    // Callers get `right` by subtracting text widths, so in a narrow pane it can end up at or left
    // of `left`; such a text is dropped.
    if (text.empty() || !font || right <= left) return;
    g->DrawString(text.c_str(), static_cast<Gdiplus::INT>(text.size()), font,
                  Gdiplus::RectF(static_cast<Gdiplus::REAL>(left), static_cast<Gdiplus::REAL>(top),
                                 static_cast<Gdiplus::REAL>(right - left), static_cast<Gdiplus::REAL>(height)),
                  chartFormat(2, vertical), brush);
}

void orderBookTextLeft(Gdiplus::Graphics* g, const std::wstring& text, const Gdiplus::Font* font, int left, int top,
                       int width, int height, const Gdiplus::Brush* brush) {
    // Callers pass what is left of the pane's width, which can be zero or less in a narrow pane.
    if (text.empty() || !font || width <= 0) return;
    g->DrawString(text.c_str(), static_cast<Gdiplus::INT>(text.size()), font,
                  Gdiplus::RectF(static_cast<Gdiplus::REAL>(left), static_cast<Gdiplus::REAL>(top),
                                 static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height)),
                  chartFormat(0, 1), brush);
}

std::shared_ptr<NData::Coin> orderBookCoin(const std::string& coinKey) {
    NData::CoinList* coins = NData::CoinList::getInstance();
    return coins ? coins->find(coinKey) : nullptr;
}

bool orderBookIsThisWeek(const NData::Coin* coin) {
    // The answer decides whether the band has one line or two, and so also how many rows fit in
    // the ladder.
    return coin && coin->kind == NData::COIN_FUTURES && coin->symbol.find("ThisWeek") != std::string::npos;
}

int64_t orderBookSetting(const char* name) {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    // Without a settings store each setting reads as 0.
    return settings ? settings->getInt64(name) : 0;
}

OrderBookDataSource* asDepthSource(CDataSource* source) {
    // The type test makes the cast valid. Callers need a single null test for both "no source" and
    // "another kind of source".
    return source && source->isInstanceOf(OrderBookDataSource::classId) ? static_cast<OrderBookDataSource*>(source)
                                                                         : nullptr;
}

}  // namespace

// ---- header ----

OrderBookBackgroundPlotter::OrderBookBackgroundPlotter(const std::string& n)
    : CBackgroundPlotter(n),
      body(orderBookBrush()),
      header(orderBookBrush()),
      caption(orderBookBrush()),
      clickable(orderBookBrush()),
      hovered(orderBookBrush()),
      separator(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f)) {}

OrderBookBackgroundPlotter::~OrderBookBackgroundPlotter() = default;

void OrderBookBackgroundPlotter::applyTheme(CTheme* t) {
    orderBookSetColour(*body, t, colorIndex);
    // The same index the ladder uses for its band, so header and band look alike.
    orderBookSetColour(*header, t, 14);
    orderBookSetColour(*caption, t, 36);
    orderBookSetColour(*clickable, t, 38);
    orderBookSetColour(*hovered, t, 41);
    separator->SetColor(Gdiplus::Color(t ? t->getColor(16) : 0));
}

void OrderBookBackgroundPlotter::draw(Gdiplus::Graphics* g) {
    if (!area) return;
    OrderBookDataSource* source = asDepthSource(dataSource);
    // While the source waits for a snapshot and the area has not changed, what was drawn before
    // stays on screen.
    if (!source || (!area->changed && source->getStatus() == 0)) return;
    // A new snapshot over the picture of the last one: the ladder redraws what changed.
    if (area->isInstanceOf(COrderBookArea::classId))
        if (OrderBookPlotter* ladder = static_cast<COrderBookArea*>(area)->plotter())
            if (ladder->canKeepPicture()) return;
    // From here on the old ladder is painted over. The ladder's own draw then gets the same
    // "cannot keep" answer and draws each cell anew.
    const RECT& r = area->rect;
    const int width = r.right - r.left;
    if (source->getStatus() == 1) {
        g->FillRectangle(header.get(), static_cast<int>(r.left), static_cast<int>(r.top), width, 24);
        const std::string& site = source->getPart(0);
        const std::string& coinKey = source->getCoinKey();
        std::wstring sign;
        if (NData::ExchangeList* sites = NData::ExchangeList::getInstance())
            if (std::shared_ptr<NData::Exchange> exchange = sites->find(site)) sign = exchange->getCurrencySign();
        std::wstring unit = NData::getCoinSign(source->getPart(1));
        // The space between the quantity caption and the right edge of its unit: the caption ends
        // at right - 100 with 6, and at right - 106 with 12.
        int gap = 6;
        const bool futures = source->isFuturesCoin();
        if (futures) {
            if (NData::PropertyManager* settings = NData::PropertyManager::getInstance()) {
                // A contract's currency sign and unit follow the user's settings instead of the
                // exchange and coin.
                sign = NData::getDisplayCurrencySign(*settings);
                unit = NData::getContractLabel(*settings, coinKey);
                if (settings->getInt64("showContractType") == 0) gap = 12;
            }
        }
        const Gdiplus::Font* font = getChartFont();
        auto* area2 = area->isInstanceOf(COrderBookArea::classId) ? static_cast<COrderBookArea*>(area) : nullptr;
        // Only a contract's sign and unit can be clicked, so only they take the clickable and
        // hover colours; for a spot coin they look like the rest of the caption.
        const Gdiplus::SolidBrush* signBrush =
            !futures ? caption.get() : (area2 && area2->currencyButton.hovered ? hovered.get() : clickable.get());
        const Gdiplus::SolidBrush* unitBrush =
            !futures ? caption.get() : (area2 && area2->unitButton.hovered ? hovered.get() : clickable.get());
        const int left = r.left, top = r.top, right = r.right;
        // Each caption is built from its right end leftwards at fixed offsets: closing bracket,
        // sign, then the opening text. The pieces are separate because their colours differ.
        orderBookTextRight(g, L")", font, left, right - 167, top, 24, caption.get(), 1);
        orderBookTextRight(g, sign, font, left, right - 171, top, 24, signBrush, 1);
        orderBookTextRight(g, L"价格(", font, left, right - 177, top, 24, caption.get(), 1);
        orderBookTextRight(g, L")", font, left, right - 90, top, 24, caption.get(), 1);
        orderBookTextRight(g, unit, font, left, right - 94, top, 24, unitBrush, 1);
        orderBookTextRight(g, L"数量(", font, left, right - 94 - gap, top, 24, caption.get(), 1);
        orderBookTextRight(g, L"累积量(" + unit + L")", font, left, right - 13, top, 24, caption.get(), 1);
        g->DrawLine(separator.get(), left, top + 24, right - 1, top + 24);
    }
    // Starts below the 24 header rows and the separator line in row 24. The max keeps the height
    // from going negative in an area lower than 25 pixels.
    g->FillRectangle(body.get(), static_cast<int>(r.left), static_cast<int>(r.top) + 25, width,
                     std::max(0, static_cast<int>(r.bottom - r.top) - 25));
}

// ---- ladder ----

OrderBookPlotter::OrderBookPlotter(const std::string& n)
    : CPlotter(n),
      band(orderBookBrush()),
      dimText(orderBookBrush()),
      brightText(orderBookBrush()),
      padding(orderBookBrush()),
      bidBright(orderBookBrush()),
      askBright(orderBookBrush()),
      bidDim(orderBookBrush()),
      askDim(orderBookBrush()),
      yellow(orderBookBrush()),
      body(orderBookBrush()) {}

OrderBookPlotter::~OrderBookPlotter() = default;

void OrderBookPlotter::applyTheme(CTheme* t) {
    orderBookSetColour(*band, t, 14);
    orderBookSetColour(*dimText, t, 33);
    orderBookSetColour(*brightText, t, 36);
    orderBookSetColour(*padding, t, 32);
    orderBookSetColour(*bidBright, t, 25);
    orderBookSetColour(*askBright, t, 26);
    orderBookSetColour(*bidDim, t, 27);
    orderBookSetColour(*askDim, t, 28);
    orderBookSetColour(*yellow, t, 21);
    orderBookSetColour(*body, t, 9);
    // Cells are compared by brush address, and recolouring keeps the address. Without this,
    // unchanged texts would stay on screen in the old theme's colours.
    pictureValid_ = false;
    // Not used by the ladder itself: the footer and the hovered-row plotters read these two
    // colours.
    hoverColour = t ? t->getColor(8) : 0;
    selectedButtonColour = t ? t->getColor(33) : 0;
}

OrderBookDataSource* OrderBookPlotter::depthSource() const { return asDepthSource(dataSource); }

void OrderBookPlotter::layoutRegions(const CChartArea& a) {
    const RECT& r = a.rect;
    areaRect = r;
    const OrderBookDataSource* source = depthSource();
    const std::shared_ptr<NData::Coin> coin = source ? orderBookCoin(source->getCoinKey()) : nullptr;
    // A weekly contract needs the higher band for its second line, with the countdown and the
    // estimated price.
    const int bandHeight = orderBookIsThisWeek(coin.get()) ? 62 : 42;
    // The 52 are the 28 pixels above the asks and the 24 kept for the footer. An area 500 high
    // with a 42-pixel band leaves 406 for the rows, shared equally by both sides; a remainder
    // smaller than a pair of rows stays empty.
    const int rest = r.bottom - r.top - bandHeight - 52;
    rowsPerSide = rest > 0 ? rest / (2 * kOrderBookRowHeight) : 0;
    const int x0 = r.left + 6, x1 = r.right - 6;
    const int asksTop = r.top + 28;
    asksRect = RECT{x0, asksTop, x1, asksTop + rowsPerSide * kOrderBookRowHeight};
    const int bandBottom = asksRect.bottom + bandHeight;
    // In a low area the band gives way first and shrinks to zero height. An area 80 high would
    // have the band end at 70, past the limit of 56, so it is dropped and the bids start where the
    // asks end.
    bandRect = RECT{x0, asksRect.bottom, x1, bandBottom > r.bottom - 24 ? asksRect.bottom : bandBottom};
    bidsRect = RECT{x0, bandRect.bottom, x1, bandRect.bottom + rowsPerSide * kOrderBookRowHeight};
    // In that 80-pixel example the bids end at 28, so the footer still fits and takes 60 to 80. If
    // even that fails, it gets zero height, which the footer plotter takes as "draw nothing".
    if (bidsRect.bottom + 24 <= r.bottom)
        footerRect = RECT{x0, r.bottom - 20, x1, r.bottom};
    else
        footerRect = RECT{x0, bidsRect.bottom + 4, x1, bidsRect.bottom + 4};
}

std::wstring OrderBookPlotter::countdownText(const std::string& coinKey) {
    const std::shared_ptr<NData::Coin> coin = orderBookCoin(coinKey);
    int64_t days = 0, hours = 0, minutes = 0, seconds = 0;
    // An unknown coin or one without a countdown gives an empty text.
    if (!coin || !coin->getDeliveryCountdown(days, hours, minutes, seconds)) return std::wstring();
    // A started day counts as a whole one: 2 days and 3 hours show as 3. Smaller units are not
    // rounded up.
    if (days != 0) return std::to_wstring(days + 1) + L"天";
    if (hours >= 2) return std::to_wstring(hours) + L"时";
    // The last stretch of each unit is shown in the next smaller one for finer steps: 1 hour 25
    // minutes reads as 85 minutes, and 1 minute 10 seconds as 70 seconds.
    if (hours == 1) return std::to_wstring(hours * 60 + minutes) + L"分";
    if (minutes >= 2) return std::to_wstring(minutes) + L"分";
    if (minutes == 1) return std::to_wstring(minutes * 60 + seconds) + L"秒";
    if (seconds >= 1) return std::to_wstring(seconds) + L"秒";
    return std::wstring();
}

void OrderBookPlotter::drawBand(Gdiplus::Graphics* g, const std::string& coinKey) {
    OrderBookDataSource* source = depthSource();
    const Gdiplus::Font* regular = getChartFont();
    const std::shared_ptr<NData::Coin> coin = orderBookCoin(coinKey);
    const bool futures = coin && coin->kind == NData::COIN_FUTURES;
    const bool thisWeek = orderBookIsThisWeek(coin.get());
    const int x = areaRect.left, w = areaRect.right - areaRect.left;
    // Leaves out the 4 pixels above and below that draw() does not fill either. A 42-pixel band
    // gives h = 34 and one line of 34; a 62-pixel band gives h = 54 and two lines of 27.
    const int y = bandRect.top + 4, h = bandRect.bottom - bandRect.top - 8;
    const int half = h / 2;
    const int line1 = thisWeek ? y + 2 : y;
    const int lineHeight = thisWeek ? half : 2 * half;
    // With two lines, the first is moved down by 2 and the second up by 2, so they sit closer to
    // the middle of the band.
    const int line2 = y + half - 2;
    orderBookTextLeft(g, L"最新成交价 ", regular, x + 4, line1, 64, lineHeight, brightText.get());
    // The price starts 68 pixels in, behind the caption's box of 64. In a pane narrower than that
    // the helper skips the text.
    orderBookTextLeft(g, source ? source->getLastPriceText() : std::wstring(), getChartBoldFont(), x + 68, line1, w - 68,
                      lineHeight, yellow.get());
    if (futures) {
        std::wstring index;
        if (NData::FuturesIndicesList* indices = NData::FuturesIndicesList::getInstance())
            if (auto entry = indices->find(coinKey)) index = entry->text;
        const int right = x + w - 6;
        orderBookTextRight(g, index, getChartBoldFont(), x, right, line1, lineHeight, yellow.get(), 1);
        // The caption ends where the number begins, counting 7 pixels a character: a 7-character
        // index moves it 49 pixels to the left.
        orderBookTextRight(g, L"指数 ", regular, x, right - 7 * static_cast<int>(index.size()), line1, lineHeight,
                           brightText.get(), 1);
    }
    if (!thisWeek) return;
    const std::wstring countdown = countdownText(coinKey);
    const int right = x + w - 6;
    orderBookTextRight(g, countdown, getChartBoldFont(), x, right, line2, half, brightText.get(), 1);
    // One character is added because the unit at the end is wider than a digit. "3" with its unit
    // has size 2, so the caption ends 7 * 3 + 2 = 23 pixels before the right edge.
    orderBookTextRight(g, L"交割倒计时 ", regular, x, right - 7 * (static_cast<int>(countdown.size()) + 1) - 2, line2, half,
                       brightText.get(), 1);
    if (NData::FuturesEstimatedPriceList* estimates = NData::FuturesEstimatedPriceList::getInstance())
        if (auto estimate = estimates->find(coinKey))
            if (estimate->value > 0.00001) {
                // An estimate of practically zero is left out together with its caption.
                orderBookTextLeft(g, L"预估交割价 ", regular, x + 4, line2, 64, half, brightText.get());
                orderBookTextLeft(g, estimate->text, getChartBoldFont(), x + 68, line2, 50, half, yellow.get());
            }
}

// Two cells are equal when they would look the same: same texts in the same brushes. Brushes are
// compared by address, which is enough while the theme stays the same.
bool OrderBookPlotter::Cell::operator==(const Cell& o) const {
    for (int i = 0; i < 3; ++i)
        if (brushes[i] != o.brushes[i] || texts[i] != o.texts[i]) return false;
    return true;
}

// The key holds what moves or rewrites the ladder as a whole. If one part differs, the remembered
// cells no longer match the screen positions or the number format, and all must be drawn again.
bool OrderBookPlotter::PictureKey::operator==(const PictureKey& o) const {
    return area.left == o.area.left && area.top == o.area.top && area.right == o.area.right &&
           area.bottom == o.area.bottom && rowsPerSide == o.rowsPerSide && book == o.book && decimals == o.decimals &&
           unit == o.unit && wholeContracts == o.wholeContracts;
}

// Besides building the key, this refreshes the layout: the rectangles and rowsPerSide that drawing
// and hit testing use are set here through layoutRegions. Without an area or source the layout is
// left alone and an empty key returned.
OrderBookPlotter::PictureKey OrderBookPlotter::currentKey() {
    PictureKey key;
    OrderBookDataSource* source = depthSource();
    if (!area || !source) return key;
    layoutRegions(*area);
    const std::shared_ptr<NData::OrderBook> book = source->getOrderBook();
    key.area = area->rect;
    key.rowsPerSide = rowsPerSide;
    // The address serves only to tell one book from another; the key neither owns nor reads it.
    key.book = book.get();
    key.decimals = book ? book->getPriceDecimals(true) : -1;
    key.unit = static_cast<int>(orderBookSetting("showContractType"));
    // Contracts counted in whole numbers have no fractions, which changes the column edges too.
    key.wholeContracts = source->isFuturesCoin() && key.unit == 0;
    return key;
}

bool OrderBookPlotter::canKeepPicture() {
    OrderBookDataSource* source = depthSource();
    // These tests return before the layout is refreshed, so a false answer says nothing about the
    // rectangles being current; draw() calls currentKey() itself for that.
    if (!pictureValid_ || !area || area->changed || !source || source->getStatus() == 0) return false;
    return currentKey() == pictureKey_;
}

// The texts and colours of a row: the price's whole part bright where it differs from the row
// above (dim below an equal one), numbers' whole parts dim where they are "0", fractions dim,
// padding zeros in the padding colour.
OrderBookPlotter::Row OrderBookPlotter::rowTexts(const NData::OrderBookItem& item, const std::wstring& previousWhole,
                                                 bool bids, int unit, bool wholeContracts) const {
    Row row;
    const Gdiplus::SolidBrush* bright = bids ? bidBright.get() : askBright.get();
    Cell& price = row.cells[0];
    price.texts[0] = item.getPriceIntegerText();
    // For rows 651.20 and 651.10 from top to bottom, the first "651" is bright and the second dim,
    // so a change of the whole part stands out. An empty previousWhole marks the topmost filled
    // row.
    price.brushes[0] = previousWhole.empty() || price.texts[0] != previousWhole ? bright : (bids ? bidDim.get() : askDim.get());
    price.texts[1] = item.getPriceFractionText();
    price.brushes[1] = bright;
    auto number = [&](Cell& cell, std::wstring whole, std::wstring fraction, std::wstring zeros) {
        // The colour has to be chosen before the text is moved away in the next line.
        cell.brushes[0] = !whole.empty() && whole[0] == L'0' ? dimText.get() : brightText.get();
        cell.texts[0] = std::move(whole);
        // A whole-contract cell keeps just its first piece; drawCell skips pieces that have no
        // brush.
        if (wholeContracts) return;
        cell.texts[1] = std::move(fraction);
        cell.brushes[1] = dimText.get();
        cell.texts[2] = std::move(zeros);
        cell.brushes[2] = padding.get();
    };
    number(row.cells[1], item.getAmountIntegerText(unit), item.getAmountFractionText(unit), item.getAmountPaddingText(unit));
    number(row.cells[2], item.getCumulativeIntegerText(unit), item.getCumulativeFractionText(unit),
           item.getCumulativePaddingText(unit));
    return row;
}

// One cell: its texts right-aligned at their right edges, each in a box from the cell's left
// edge, so that a cell drawn again covers what it showed before. A fraction ends where the
// padding zeros that close it begin (7 pixels a digit).
void OrderBookPlotter::drawCell(Gdiplus::Graphics* g, const Cell& cell, int cellLeft, const int* rights, int y) const {
    const Gdiplus::Font* font = getChartBoldFont();
    for (int i = 0; i < 3; ++i) {
        if (!cell.brushes[i]) continue;
        // With two padding zeros the fraction ends 14 pixels before the cell's right edge. Price
        // cells have no zeros, so their fraction ends at the edge itself.
        const int right = i == 1 ? rights[1] - 7 * static_cast<int>(cell.texts[2].size()) : rights[i];
        orderBookTextRight(g, cell.texts[i], font, cellLeft, right, y, kOrderBookRowHeight, cell.brushes[i]);
    }
}

void OrderBookPlotter::drawSide(Gdiplus::Graphics* g, const std::shared_ptr<NData::OrderBookItem>* rows, int n,
                                const RECT& side, bool bids, int decimals, bool wholeContracts, int unit,
                                std::vector<Row>& shown, bool keep) {
    // `rows` holds n levels from top to bottom, and n must not exceed the number of slots; draw()
    // sees to that with its min. `shown` is both input and output: what each slot displays now,
    // and what it displays afterwards.
    const int x0 = side.left, x1 = side.right;
    const int rh = kOrderBookRowHeight;
    // The cells' left edges and their texts' right edges. A contract in whole contracts shows
    // only the whole number, where the fraction would end.
    const int lefts[3] = {x0, x1 - 152, x1 - 76};
    // The whole part ends where the fraction starts, at 7 pixels a decimal and 3 for the point.
    // Two decimals put it 17 pixels left of the cell's edge, so the decimal points line up down
    // the column.
    const int priceRights[3] = {x1 - 152 - (decimals * 7 + 3), x1 - 152, x1 - 152};
    // The whole part of an amount or a total ends 31 pixels before its cell's edge; the fraction
    // and padding zeros take that space.
    int amountRights[3] = {x1 - 107, x1 - 76, x1 - 76};
    int cumRights[3] = {x1 - 31, x1, x1};
    if (wholeContracts) {
        amountRights[0] = x1 - 76;
        cumRights[0] = x1;
    }
    const int* rights[3] = {priceRights, amountRights, cumRights};
    const int cellRights[3] = {x1 - 152, x1 - 76, x1};
    const size_t slots = static_cast<size_t>(std::max(rowsPerSide, 0));
    // With another number of slots the remembered rows no longer belong to the same screen lines,
    // so nothing can be kept.
    if (!keep || shown.size() != slots) {
        shown.assign(slots, Row());
        keep = false;
    }
    // Row slot s of the side: asks fill the slots next to the band (the last ones), bids the
    // first ones.
    const int firstSlot = bids ? 0 : static_cast<int>(slots) - n;
    std::wstring previous;
    for (int s = 0; s < static_cast<int>(slots); ++s) {
        const int y = side.top + s * rh;
        // With 14 slots and 10 asks the first slot is 4: slots 0 to 3 give a negative index and
        // stay empty, and slot 4 shows rows[0]. Bids start at slot 0 and leave the empty slots at
        // the end.
        const int i = s - firstSlot;
        Row row;
        // A slot without a level keeps an empty row. Compared with what was shown before, that is
        // a difference, so an old text there is erased.
        if (i >= 0 && i < n && rows[i]) {
            row = rowTexts(*rows[i], previous, bids, unit, wholeContracts);
            // Rows are visited from top to bottom on both sides, since the next row's price colour
            // depends on this one.
            previous = row.cells[0].texts[0];
        }
        Row& was = shown[static_cast<size_t>(s)];
        for (int c = 0; c < 3; ++c) {
            if (keep && row.cells[c] == was.cells[c]) continue;
            // Needed only on a kept picture, where the background has not been cleared and new
            // text would land on the old. The fill runs the full cell width, as the old text may
            // have been longer.
            if (keep) g->FillRectangle(body.get(), lefts[c], y, cellRights[c] - lefts[c], rh);
            drawCell(g, row.cells[c], lefts[c], rights[c], y);
        }
        // Done after all three cells are compared, because `was` refers to the remembered row
        // itself.
        was = std::move(row);
    }
}

void OrderBookPlotter::draw(Gdiplus::Graphics* g) {
    OrderBookDataSource* source = depthSource();
    if (!area || !source || source->getStatus() == 0) return;
    // Has to be asked before pictureKey_ is replaced below, or the picture would be compared with
    // itself.
    const bool keep = canKeepPicture();
    const PictureKey key = currentKey();
    const std::shared_ptr<NData::OrderBook> book = source->getOrderBook();
    if (!book) return;
    NData::OrderBook::ScopedSnapshot snapshot(*book);
    if (!snapshot) return;
    // The running totals are computed only as deep as rows are visible. The snapshot records that
    // depth, so painting it again does no extra work, while a taller pane makes it accumulate
    // further.
    if (snapshot->accumulatedLevels < rowsPerSide) {
        snapshot->accumulateBids(rowsPerSide);
        snapshot->accumulateAsks(rowsPerSide);
        snapshot->accumulatedLevels = rowsPerSide;
    }
    // The band is filled and written on each draw, kept picture or not: the last price, index and
    // countdown change without a change in the book's rows.
    const int bandTop = bandRect.top + 4, bandBottom = bandRect.bottom - 4;
    if (bandBottom > bandTop)
        g->FillRectangle(band.get(), static_cast<int>(areaRect.left), bandTop,
                         static_cast<int>(areaRect.right - areaRect.left), bandBottom - bandTop);
    const std::string& coinKey = source->getCoinKey();
    if (bandRect.bottom > bandRect.top && !coinKey.empty()) drawBand(g, coinKey);
    // Stored even when no row fits, so that a later call can tell whether the same layout still
    // applies.
    pictureKey_ = key;
    pictureValid_ = true;
    if (rowsPerSide <= 0) return;
    // Rows only of the levels drawn (the best asks are the last): a row is made with its texts on
    // its first read, and a 200-level book shows a few tens of them.
    const int nAsks = std::min(rowsPerSide, snapshot->asks.size());
    // A side may have fewer levels than the pane has rows; the rest of the slots stay empty.
    const int nBids = std::min(rowsPerSide, snapshot->bids.size());
    std::vector<std::shared_ptr<NData::OrderBookItem>> asks, bids;
    asks.reserve(static_cast<size_t>(nAsks));
    bids.reserve(static_cast<size_t>(nBids));
    // The best ask is the last entry, so the tail of the list is taken in order. Of 200 asks with
    // 14 rows these are entries 186 to 199, and 199 ends up next to the band.
    for (int i = snapshot->asks.size() - nAsks; i < snapshot->asks.size(); ++i) asks.push_back(snapshot->asks.get(i));
    for (int i = 0; i < nBids; ++i) bids.push_back(snapshot->bids.get(i));
    drawSide(g, asks.data(), nAsks, asksRect, false, key.decimals, key.wholeContracts, key.unit, shownAsks_, keep);
    drawSide(g, bids.data(), nBids, bidsRect, true, key.decimals, key.wholeContracts, key.unit, shownBids_, keep);
}

// Returns a signed level: positive for bids and negative for asks, counted outwards from the band,
// and 0 for a point on neither side. `rowTop` may be null and is left untouched when the result is
// 0.
int OrderBookPlotter::levelAt(int x, int y, int* rowTop) const {
    // Points on the border lines do not count, so the division below cannot give a row past the
    // last one.
    auto inside = [x, y](const RECT& r) { return x > r.left && x < r.right && y > r.top && y < r.bottom; };
    if (inside(asksRect)) {
        const int row = (y - asksRect.top) / kOrderBookRowHeight;
        if (rowTop) *rowTop = asksRect.top + row * kOrderBookRowHeight;
        // With 14 rows a side, the top ask row gives -14 and the one touching the band -1. The
        // first bid row gives 1.
        return row - rowsPerSide;
    }
    if (inside(bidsRect)) {
        const int row = (y - bidsRect.top) / kOrderBookRowHeight;
        if (rowTop) *rowTop = bidsRect.top + row * kOrderBookRowHeight;
        return row + 1;
    }
    return 0;
}

// A negative top means that no row is hovered, and callers must test it before using the
// rectangle. The rows come from the layout as last computed, so the ladder has to be laid out
// first.
RECT OrderBookPlotter::getHoverRowRect() {
    OrderBookDataSource* source = depthSource();
    if (!area || !source || source->getStatus() == 0) return RECT{-1, -1, -1, -1};
    const POINT p = CChartManager::getInstance()->getMousePoint(getPrefix(0));
    int top = -1;
    const int level = levelAt(p.x, p.y, &top);
    const std::shared_ptr<NData::OrderBook> book = source->getOrderBook();
    // The pane can have more rows than the book has levels; an empty row gets no outline.
    if (level == 0 || !book || !book->getLevel(level)) top = -1;
    // Both sides share the same left and right edges, so the asks' edges serve for bid rows too.
    // The height is one less because an outline also covers its bottom line.
    return RECT{asksRect.left - 1, top, asksRect.right, top + kOrderBookRowHeight - 1};
}

void OrderBookPlotter::pickRow(int x, int y) {
    OrderBookDataSource* source = depthSource();
    // Picking works in the area with frame index 0 alone, the same condition the hover outline
    // checks.
    if (!area || area->getFrameIndex() != 0 || !source || source->getStatus() == 0) return;
    const int level = levelAt(x, y, nullptr);
    const std::shared_ptr<NData::OrderBook> book = source->getOrderBook();
    if (level == 0 || !book) return;
    NData::OrderBookClickedParams params;
    params.isBid = level > 0;
    params.item = book->getLevel(level);
    // A click on a row without a level ends here, before a listener hears of it.
    if (!params.item) return;
    NData::FrameManager* frames = NData::FrameManager::getInstance();
    if (!frames) return;
    const std::shared_ptr<NData::Frame> frame = frames->getFrame(getPrefix(0));
    frame->tradeRequested.notify(*frame);
    // The trade request above goes out in any case, but the clicked level is passed on only while
    // an account is selected.
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts && accounts->getCurrentIndex() >= 0) frame->orderBookClicked.notify(params);
}

// ---- footer ----

COrderBookAreaToolPlotter::COrderBookAreaToolPlotter(const std::string& n)
    : CPlotter(n), pen(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f)) {}

COrderBookAreaToolPlotter::~COrderBookAreaToolPlotter() = default;

void COrderBookAreaToolPlotter::applyTheme(CTheme* t) { pen->SetColor(Gdiplus::Color(t ? t->getColor(16) : 0)); }

void COrderBookAreaToolPlotter::draw(Gdiplus::Graphics* g) {
    CChartManager* m = CChartManager::getInstance();
    OrderBookDataSource* source = asDepthSource(dataSource);
    // Tests hasShownData instead of the status, so the step buttons stay usable while a newly
    // selected book has no snapshot yet.
    if (!area || !theme || !source || !source->hasShownData || !area->isInstanceOf(COrderBookArea::classId)) return;
    auto* depth = static_cast<COrderBookArea*>(area);
    OrderBookPlotter* ladder = depth->plotter();
    if (!ladder) return;
    const RECT footer = ladder->footerRect;
    // The layout gives the footer zero height when the pane is too low for it.
    if (footer.bottom <= footer.top) return;
    const RECT& r = area->rect;
    g->DrawLine(pen.get(), static_cast<int>(r.left), footer.top - 1, static_cast<int>(r.right) - 1, footer.top - 1);
    Gdiplus::SolidBrush& text = pooledBrush(0);
    text.SetColor(Gdiplus::Color(theme->getColor(36)));
    const int height = footer.bottom - footer.top;
    orderBookTextRight(g, L"合并深度", getChartFont(), r.left, r.right - 158, footer.top, height, &text, 0);
    const std::vector<std::shared_ptr<PriceGap>> gaps = source->getGaps();
    const POINT mouse = m->getMousePoint(getPrefix(0));
    Gdiplus::Pen& outline = pooledPen(0);
    outline.SetWidth(1.0f);
    // Stops at the shorter of the two, the steps the coin offers and the buttons the area has.
    for (size_t i = 0; i < gaps.size() && i < static_cast<size_t>(COrderBookArea::kMergeSteps); ++i) {
        const CButton& button = depth->mergeButtons[i];
        const RECT& b = button.rect;
        const bool selected = static_cast<int>(i) == source->getSelectedGap();
        const bool over = mouse.x >= b.left && mouse.x <= b.right && mouse.y >= b.top && mouse.y <= b.bottom;
        if (selected || over) {
            // The selected step's colour wins when the mouse is over that button as well. The
            // outline starts 2 pixels above the button and ends 1 below it.
            outline.SetColor(Gdiplus::Color(selected ? ladder->selectedButtonColour : ladder->hoverColour));
            g->DrawRectangle(&outline, static_cast<int>(b.left), static_cast<int>(b.top) - 2, static_cast<int>(b.right - b.left),
                             static_cast<int>(b.bottom - b.top) + 3);
        }
        text.SetColor(Gdiplus::Color(theme->getColor(selected ? 36 : 33)));
        // Widened character by character, which is correct because step texts are plain digits and
        // a point, such as "0.01".
        const std::wstring value(gaps[i]->value.begin(), gaps[i]->value.end());
        g->DrawString(value.c_str(), static_cast<Gdiplus::INT>(value.size()), getChartBoldFont(),
                      Gdiplus::RectF(static_cast<Gdiplus::REAL>(b.left), static_cast<Gdiplus::REAL>(b.top),
                                     static_cast<Gdiplus::REAL>(b.right - b.left), static_cast<Gdiplus::REAL>(b.bottom - b.top)),
                      chartFormat(1, 1), &text);
    }
}

// ---- hovered row ----

void COrderBookSelectionPlotter::draw(Gdiplus::Graphics* g) {
    // These conditions match those of pickRow, so only a row that a click could pick is outlined.
    if (!area || area->getFrameIndex() != 0 || !area->isInstanceOf(COrderBookArea::classId)) return;
    OrderBookDataSource* source = asDepthSource(dataSource);
    if (!source || source->getStatus() == 0) return;
    OrderBookPlotter* ladder = static_cast<COrderBookArea*>(area)->plotter();
    if (!ladder) return;
    const RECT row = ladder->getHoverRowRect();
    if (row.top < 0) return;
    // The pooled pen is shared with other drawing, so its width and colour must be set before each
    // use.
    Gdiplus::Pen& pen = pooledPen(0);
    pen.SetWidth(1.0f);
    pen.SetColor(Gdiplus::Color(ladder->hoverColour));
    g->DrawRectangle(&pen, static_cast<int>(row.left), static_cast<int>(row.top), static_cast<int>(row.right - row.left),
                     static_cast<int>(row.bottom - row.top));
}

}  // namespace Chart
}  // namespace Velmor
