#pragma once
// The depth chart's four plotters, registered under the depth area's name (frame +
// ".order.main") followed by the role:
//   ".background" OrderBookBackgroundPlotter  the caption header (price, amount, cumulative
//                 amount with the currency sign and unit; for a contract both are clickable
//                 switches of the display settings) and the body;
//   ".main"       OrderBookPlotter             the ladder: the lowest asks above a middle band,
//                 the highest bids below it, each row price, amount and cumulative amount;
//                 in the band the last price and, for contracts, the index, the delivery
//                 countdown and the estimated delivery price;
//   ".tool"       COrderBookAreaToolPlotter    the footer with the merge-step buttons;
//   ".selection"  COrderBookSelectionPlotter   the outline of the row under the mouse (the
//                 main window's frame only, where a click hands the row to the order forms).
//
// The ladder reads the newest snapshot of the held book through the book's reader and gives
// it back before it returns; the cumulative amounts are filled into that snapshot once, for
// the rows shown. A new snapshot redraws only the cells whose texts changed (the price, the
// amount and the cumulative amount of each row are three cells): the rest of the picture
// from the last paint stays, unless the area, the book, the units or the decimals changed.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "chart/CPlotter.h"
#include "platform/win32/win32.h"

namespace Gdiplus {
class Font;
class Pen;
class SolidBrush;
}  // namespace Gdiplus

namespace Velmor {
namespace NData {
class OrderBook;
class OrderBookItem;
}

namespace Chart {

class OrderBookDataSource;

// Row height of the ladder, and the widths of its strips.
constexpr int kOrderBookRowHeight = 14;

class OrderBookBackgroundPlotter : public CBackgroundPlotter {
    VELMOR_CLASS_ID(OrderBookBackgroundPlotter, CBackgroundPlotter)
public:
    explicit OrderBookBackgroundPlotter(const std::string& name);
    ~OrderBookBackgroundPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    std::unique_ptr<Gdiplus::SolidBrush> body, header, caption, clickable, hovered;
    std::unique_ptr<Gdiplus::Pen> separator;
};

class OrderBookPlotter : public CPlotter {
    VELMOR_CLASS_ID(OrderBookPlotter, CPlotter)
public:
    explicit OrderBookPlotter(const std::string& name);
    ~OrderBookPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    // The regions of an area of that rectangle: rows per side, asks, band, bids, footer.
    void layoutRegions(const CChartArea& area);
    // The row under the frame's last mouse point (left, top, right, bottom); top < 0 when
    // none.
    RECT getHoverRowRect();
    // The level of the ladder at a point (n > 0 the n-th bid, n < 0 the |n|-th ask, 0 none)
    // and its row's top.
    int levelAt(int x, int y, int* rowTop) const;
    // Hands the row under the point to the main window's frame: its trade request, and with a
    // current account its order-book click.
    void pickRow(int x, int y);
    // The delivery countdown text of a contract ("3天", "65分", ...; empty when unknown or
    // over).
    static std::wstring countdownText(const std::string& coinKey);

    int rowsPerSide = 0;
    RECT asksRect{0, 0, 0, 0};
    RECT bandRect{0, 0, 0, 0};
    RECT bidsRect{0, 0, 0, 0};
    RECT footerRect{0, 0, 0, 0};
    RECT areaRect{0, 0, 0, 0};
    uint32_t hoverColour = 0;
    uint32_t selectedButtonColour = 0;

    // Whether the next paint can keep the picture of the last one and redraw only the cells
    // that changed (the header's plotter then leaves the body as it is).
    bool canKeepPicture();

private:
    // What one cell of a row shows: its texts and their colours.
    struct Cell {
        std::wstring texts[3];
        const Gdiplus::SolidBrush* brushes[3] = {nullptr, nullptr, nullptr};
        bool operator==(const Cell& o) const;
    };
    struct Row {
        Cell cells[3];  // price, amount, cumulative amount
    };
    // What the last full picture was drawn for.
    struct PictureKey {
        RECT area{0, 0, 0, 0};
        int rowsPerSide = -1;
        const NData::OrderBook* book = nullptr;
        int decimals = -1;
        int unit = -1;
        bool wholeContracts = false;
        bool operator==(const PictureKey& o) const;
    };
    PictureKey currentKey();
    OrderBookDataSource* depthSource() const;
    void drawBand(Gdiplus::Graphics* g, const std::string& coinKey);
    void drawSide(Gdiplus::Graphics* g, const std::shared_ptr<NData::OrderBookItem>* rows, int n, const RECT& side,
                  bool bids, int decimals, bool wholeContracts, int unit, std::vector<Row>& shown, bool keep);
    Row rowTexts(const NData::OrderBookItem& item, const std::wstring& previousWhole, bool bids, int unit,
                 bool wholeContracts) const;
    void drawCell(Gdiplus::Graphics* g, const Cell& cell, int cellLeft, const int* rights, int y) const;

    std::vector<Row> shownAsks_, shownBids_;
    PictureKey pictureKey_;
    bool pictureValid_ = false;

    std::unique_ptr<Gdiplus::SolidBrush> band, dimText, brightText, padding, bidBright, askBright, bidDim, askDim, yellow,
        body;
};

class COrderBookAreaToolPlotter : public CPlotter {
    VELMOR_CLASS_ID(COrderBookAreaToolPlotter, CPlotter)
public:
    explicit COrderBookAreaToolPlotter(const std::string& name);
    ~COrderBookAreaToolPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    std::unique_ptr<Gdiplus::Pen> pen;
};

class COrderBookSelectionPlotter : public CPlotter {
    VELMOR_CLASS_ID(COrderBookSelectionPlotter, CPlotter)
public:
    explicit COrderBookSelectionPlotter(const std::string& name) : CPlotter(name) {}
    void applyTheme(CTheme* theme) override {}
    void draw(Gdiplus::Graphics* graphics) override;
};

}  // namespace Chart
}  // namespace Velmor
