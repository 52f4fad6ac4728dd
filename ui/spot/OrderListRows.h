#pragma once
// The rows of an order list, shared by every order list of the trade panel (spot open and
// finished orders of each kind, futures orders, trail orders and positions). The list's
// layout holds one list control named "vqlistorder" with a header row; this class builds,
// fills, hides and annotates its rows the same way for all of them:
//
//   - The list holds zero or more item rows followed by exactly one alert row, always last.
//     Item rows are built on demand from the list's item layout and never removed while the
//     window lives; rows not in use are hidden. Row i shows the i-th record of the model.
//   - At most kMaxRows rows are filled (the first records, in the model's order); a refresh
//     allocates nothing once they exist.
//   - The alert row says "暂无数据" (nothing to show) or "正在加载数据" (a strategy list before
//     its first load) with every item row hidden.
//   - The header can be dragged exactly while rows are shown.
//
// Rows hold texts and the order id text (in the cancel button's user data), never a pointer
// into the model: a reload that replaces the model's records during a paint or a click can
// leave no row pointing at a record the list dropped.
//
// Threading: UI thread only.

#include <string>
#include <vector>

#include "platform/dui/UIlib.h"

class CListContainerElementUI;

// Texts the order lists share.
namespace OrderListText {
extern const wchar_t* const kNoData;        // "暂无数据"
extern const wchar_t* const kLoading;       // "正在加载数据"
extern const wchar_t* const kCancelling;    // "撤销中..."
extern const wchar_t* const kCancelFailed;  // "撤销失败"
extern const wchar_t* const kCancelDone;    // "撤销完成"
extern const wchar_t* const kCancel;        // "撤销", the trail list's action caption
extern const wchar_t* const kMarketPrice;   // "市价"
}  // namespace OrderListText

// Text colours of list cells (ARGB).
namespace OrderListColour {
constexpr DWORD kBuy = 0xFF068814;      // buy type; a finished or placed status
constexpr DWORD kSell = 0xFFFF0000;     // sell type
constexpr DWORD kOther = 0xFFAAAAAA;    // a type that is neither
constexpr DWORD kNeutral = 0xFF444444;  // any other status; the alert text
constexpr DWORD kAction = 0xFF0000FF;   // the cancel or action button
}  // namespace OrderListColour

// Text styles of list cells (the window library's DT_ flags).
namespace OrderListStyle {
constexpr UINT kLeft = DT_LEFT | DT_VCENTER;      // 4: the alert label
constexpr UINT kCentre = DT_CENTER | DT_VCENTER;  // 5: text cells of the strategy lists
constexpr UINT kRight = DT_RIGHT | DT_VCENTER;    // 6: number cells
}  // namespace OrderListStyle

// One column of a list: the cell's name in the item layout and the header item whose width
// the cell takes (null: the cell keeps its own).
struct OrderListColumn {
    const wchar_t* cell;
    const wchar_t* header;
};

class OrderListRows {
public:
    static constexpr int kMaxRows = 20;
    static constexpr int kItemHeight = 25;
    static constexpr int kAlertHeight = 48;

    // The item layout file each row is built from, and the row's columns in the order the
    // list fills them.
    OrderListRows(const wchar_t* itemLayout, std::vector<OrderListColumn> columns);
    OrderListRows(const OrderListRows&) = delete;
    OrderListRows& operator=(const OrderListRows&) = delete;

    // Looks up "vqlistorder" and the columns' header items in the window's layout (once, from
    // InitWindow); the window also builds the rows (so the program's own controls are made)
    // and owns the paint manager they live in. False when the layout has no such list: the
    // list then shows nothing and every other call does nothing.
    bool attach(WindowImplBase& window);
    // The alert row: built once, appended last and hidden. Call after attach.
    void addAlertRow();

    // Hides every item row and shows the alert row with the text.
    void showAlert(const std::wstring& text);
    void showNoData() { showAlert(OrderListText::kNoData); }
    // Whether the header's columns can be resized by dragging.
    void setHeaderDragable(bool dragable);

    // Redraws the whole list from a model of `count` records: none shows "暂无数据" with a
    // fixed header; otherwise fill(row, index) writes record index into each of the first
    // kMaxRows rows (beginRow already done), the rest and the alert row are hidden, and the
    // header becomes draggable.
    template <typename Fill>
    void refresh(int count, Fill&& fill) {
        if (!list_) return;
        if (count <= 0) {
            setHeaderDragable(false);
            showNoData();
            return;
        }
        const int n = count < kMaxRows ? count : kMaxRows;
        for (int i = 0; i < n; ++i) {
            if (!beginRow(i)) return;
            fill(i, i);
        }
        hideFrom(n);
        setHeaderDragable(true);
    }

    // The common first steps of filling row i: it is built if it does not exist yet (before
    // the alert row), made visible, and each cell with a header item of positive width takes
    // that width. False when the row cannot be built (its layout is missing or broken).
    bool beginRow(int index);

    // Cell `column` (an index into the columns) of row i; null for a row that was never
    // built or a cell the item layout lacks.
    CControlUI* cell(int row, int column) const;
    // The same by the cell's name (a name that is no column: null).
    CControlUI* cell(int row, const wchar_t* name) const;
    // How many item rows are shown now (0 while the alert row shows).
    int shownRows() const { return shown_; }
    // Whether row i is built and shown, so that a change of record i has a row to go to.
    bool isShown(int row) const { return row >= 0 && row < shown_; }

    // Clears the list's selection without taking the focus.
    void clearSelection();

    // The cancel click: for a "click" from a control named `button`, selects the row that
    // holds it; unless its status cell (`statusCell`, in the same row) already reads a cancel
    // text or the button is disabled, answers true with the order id kept in the button's
    // user data. The caller then asks its manager to cancel and clears the selection.
    bool takeCancelClick(const TNotifyUI& msg, const wchar_t* button, const wchar_t* statusCell,
                         std::wstring& orderId);

    CListUI* list() const { return list_; }
    const std::wstring& alertText() const { return alertText_; }

    // What a pending row's state cell reads for a cancel state: 1 "撤销中...", 2 "撤销失败",
    // 3 `done` (null: the status text), 4 (no answer said how the cancel went) the text of
    // an unknown outcome, 0 the record's status text; null for any other state (the cell is
    // left as it is).
    static const wchar_t* cancelStateText(int state, const std::wstring& statusText, const wchar_t* done);

    // Writes cell `column` of row `row`: its text, its alignment when `style` is not 0 and its
    // colour when `colour` is not 0. Answers the cell (null when the row lacks it).
    CControlUI* write(int row, int column, const std::wstring& text, UINT style = 0, DWORD colour = 0);
    // The cancel (or action) button of a pending row: blue, carrying the order's id, disabled
    // while a cancel of the order is on its way; with a caption when one is given.
    void writeCancelButton(int row, int column, const std::wstring& orderId, bool cancelling,
                           const wchar_t* caption = nullptr);

    // Cell writers; a null cell is skipped.
    static void setText(CControlUI* cell, const std::wstring& text);
    static void setText(CControlUI* cell, const std::wstring& text, const std::wstring& unit);
    static void setColour(CControlUI* cell, DWORD argb);
    static void setStyle(CControlUI* cell, UINT style);
    // The colour of a type cell: buy, sell, or the third case.
    static DWORD sideColour(bool buy, bool sell) {
        return buy ? OrderListColour::kBuy : sell ? OrderListColour::kSell : OrderListColour::kOther;
    }

private:
    struct Row {
        CListContainerElementUI* item = nullptr;
        std::vector<CControlUI*> cells;
    };

    bool addItemRow();
    void hideFrom(int first);

    const wchar_t* itemLayout_;
    std::vector<OrderListColumn> columns_;
    std::vector<CControlUI*> headers_;  // per column; null without a header item
    WindowImplBase* window_ = nullptr;
    CListUI* list_ = nullptr;
    CControlUI* alertRow_ = nullptr;
    CLabelUI* alertLabel_ = nullptr;
    std::vector<Row> rows_;
    int shown_ = 0;
    bool dragable_ = true;
    bool dragableKnown_ = false;
    std::wstring alertText_;
};
