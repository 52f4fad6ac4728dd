#include "ui/spot/OrderListRows.h"

#include <cstdio>

#include "app/controls/CListContainerElementUIEx.h"
#include "rest/requests/RequestKind.h"

namespace OrderListText {
const wchar_t* const kNoData = L"暂无数据";
const wchar_t* const kLoading = L"正在加载数据";
const wchar_t* const kCancelling = L"撤销中...";
const wchar_t* const kCancelFailed = L"撤销失败";
const wchar_t* const kCancelDone = L"撤销完成";
const wchar_t* const kCancel = L"撤销";
const wchar_t* const kMarketPrice = L"市价";
}  // namespace OrderListText

OrderListRows::OrderListRows(const wchar_t* itemLayout, std::vector<OrderListColumn> columns)
    : itemLayout_(itemLayout), columns_(std::move(columns)), headers_(columns_.size(), nullptr) {
    rows_.reserve(kMaxRows);
}

bool OrderListRows::attach(WindowImplBase& window) {
    window_ = &window;
    CPaintManagerUI* pm = window.GetPaintManager();
    list_ = dynamic_cast<CListUI*>(pm->FindControl(L"vqlistorder"));
    if (!list_) {
        std::fprintf(stderr, "velmor: an order list's layout has no list \"vqlistorder\"\n");
        return false;
    }
    CListHeaderUI* header = list_->GetHeader();
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].header && header)
            headers_[i] = pm->FindSubControlByName(header, columns_[i].header);
    return true;
}

void OrderListRows::addAlertRow() {
    if (!list_ || alertRow_) return;
    auto* row = new CListContainerElementUIEx;
    row->SetFixedHeight(kAlertHeight);
    auto* layout = new CHorizontalLayoutUI;
    layout->SetName(L"nil");
    auto* label = new CLabelUI;
    label->SetName(L"alert_label");
    label->SetTextStyle(OrderListStyle::kLeft | DT_SINGLELINE);
    label->SetText(L"alert text");
    label->SetTextPadding(RECT{400, 0, 0, 0});
    label->SetTextColor(OrderListColour::kNeutral);
    label->SetBkColor(0xFFFFFFFF);
    row->Add(layout);
    layout->Add(label);
    list_->Add(row);
    row->SetVisible(false);
    alertRow_ = row;
    alertLabel_ = label;
}

void OrderListRows::showAlert(const std::wstring& text) {
    if (!list_ || !alertRow_) return;
    for (Row& r : rows_)
        if (r.item->IsVisible()) r.item->SetVisible(false);
    shown_ = 0;
    alertRow_->SetVisible(true);
    if (alertText_ != text) {
        alertText_ = text;
        alertLabel_->SetText(text.c_str());
    }
}

void OrderListRows::setHeaderDragable(bool dragable) {
    if (!list_) return;
    if (dragableKnown_ && dragable == dragable_) return;
    dragableKnown_ = true;
    dragable_ = dragable;
    CListHeaderUI* header = list_->GetHeader();
    if (!header) return;
    for (int i = 0; i < header->GetCount(); ++i)
        header->GetItemAt(i)->SetAttribute(L"dragable", dragable ? L"true" : L"false");
}

bool OrderListRows::addItemRow() {
    CDialogBuilder builder;
    CControlUI* built = builder.Create(itemLayout_, STRINGorID(), window_, window_->GetPaintManager());
    auto* item = dynamic_cast<CListContainerElementUI*>(built);
    if (!item) {
        std::fprintf(stderr, "velmor: the order-list row %ls could not be built: %s\n", itemLayout_,
                     built ? "its root is no list row" : builder.GetLastErrorMessage().c_str());
        delete built;
        return false;
    }
    item->SetFixedHeight(kItemHeight);
    item->SetVisible(false);
    // Just before the alert row, which stays last.
    if (list_->GetCount() == 0) list_->Add(item);
    else list_->AddAt(item, list_->GetCount() - 1);
    Row row;
    row.item = item;
    row.cells.reserve(columns_.size());
    for (const OrderListColumn& c : columns_) row.cells.push_back(item->FindSubControl(c.cell));
    rows_.push_back(std::move(row));
    return true;
}

bool OrderListRows::beginRow(int index) {
    if (!list_ || index < 0 || index >= kMaxRows) return false;
    while (static_cast<int>(rows_.size()) <= index)
        if (!addItemRow()) return false;
    Row& row = rows_[static_cast<size_t>(index)];
    if (!row.item->IsVisible()) row.item->SetVisible(true);
    for (size_t c = 0; c < columns_.size(); ++c) {
        CControlUI* header = headers_[c];
        CControlUI* cell = row.cells[c];
        if (!header || !cell) continue;
        // The header's width as laid out now (a dragged or stretched column included), which
        // the cell takes with its padding: an edit set in from its column's edges stays under
        // its column, and the cells after it under theirs.
        const RECT pad = cell->GetPadding();
        const int width = header->GetWidth() - pad.left - pad.right;
        if (width > 0 && cell->GetFixedWidth() != width) cell->SetFixedWidth(width);
    }
    if (index >= shown_) shown_ = index + 1;
    if (alertRow_ && alertRow_->IsVisible()) alertRow_->SetVisible(false);
    return true;
}

void OrderListRows::hideFrom(int first) {
    for (size_t i = static_cast<size_t>(first); i < rows_.size(); ++i)
        if (rows_[i].item->IsVisible()) rows_[i].item->SetVisible(false);
    if (alertRow_ && alertRow_->IsVisible()) alertRow_->SetVisible(false);
    shown_ = first;
}

CControlUI* OrderListRows::cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= static_cast<int>(columns_.size()))
        return nullptr;
    return rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

CControlUI* OrderListRows::cell(int row, const wchar_t* name) const {
    for (size_t c = 0; c < columns_.size(); ++c)
        if (std::wstring(columns_[c].cell) == name) return cell(row, static_cast<int>(c));
    return nullptr;
}

CControlUI* OrderListRows::write(int row, int column, const std::wstring& text, UINT style, DWORD colour) {
    CControlUI* c = cell(row, column);
    if (!c) return nullptr;
    if (style) setStyle(c, style);
    if (colour) setColour(c, colour);
    setText(c, text);
    return c;
}

void OrderListRows::writeCancelButton(int row, int column, const std::wstring& orderId, bool cancelling,
                                      const wchar_t* caption) {
    CControlUI* c = cell(row, column);
    if (!c) return;
    setColour(c, OrderListColour::kAction);
    if (caption) setText(c, caption);
    if (c->GetUserData() != orderId) c->SetUserData(orderId.c_str());
    if (c->IsEnabled() == cancelling) c->SetEnabled(!cancelling);
}

void OrderListRows::clearSelection() {
    if (list_) list_->SelectItem(-1, false);
}

bool OrderListRows::takeCancelClick(const TNotifyUI& msg, const wchar_t* button, const wchar_t* statusCell,
                                    std::wstring& orderId) {
    if (!list_ || !msg.pSender || msg.sType != DUI_MSGTYPE_CLICK || msg.pSender->GetName() != button) return false;
    // The button sits in the row's cell container, which sits in the row.
    CControlUI* container = msg.pSender->GetParent();
    CControlUI* rowControl = container ? container->GetParent() : nullptr;
    auto* row = rowControl ? static_cast<IListItemUI*>(rowControl->GetInterface(L"ListItem")) : nullptr;
    if (row) row->Select(true);
    // Only the rows this list built: a click on another list's control is none of its business.
    int index = -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].item == rowControl) index = static_cast<int>(i);
    if (index < 0 || !isShown(index)) return false;
    CControlUI* status = cell(index, statusCell);
    const std::wstring text = status ? status->GetText() : std::wstring();
    if (text == OrderListText::kCancelling || text == OrderListText::kCancelDone ||
        text == OrderListText::kCancelFailed)
        return false;
    // A cancel on its way disables its button: the same order is never sent twice.
    if (!msg.pSender->IsEnabled()) return false;
    orderId = msg.pSender->GetUserData();
    return !orderId.empty();
}

const wchar_t* OrderListRows::cancelStateText(int state, const std::wstring& statusText, const wchar_t* done) {
    switch (state) {
        case 0: return statusText.c_str();
        case 1: return OrderListText::kCancelling;
        case 2: return OrderListText::kCancelFailed;
        case 3: return done ? done : statusText.c_str();
        // As every request that moves money says it when its answer was lost.
        case 4: return Velmor::API::kOutcomeUnknownText;
        default: return nullptr;
    }
}

bool OrderListRows::writeCancelState(CControlUI* cell, int state, const std::wstring& statusText, const wchar_t* done) {
    const wchar_t* text = cancelStateText(state, statusText, done);
    if (!cell || !text) return false;
    const std::wstring shown = text;
    setText(cell, shown);
    const std::wstring tip = shown == Velmor::API::kOutcomeUnknownText ? shown : std::wstring();
    if (cell->GetToolTip() != tip) cell->SetToolTip(tip.c_str());
    return true;
}

void OrderListRows::setText(CControlUI* cell, const std::wstring& text) {
    if (cell && cell->GetText() != text) cell->SetText(text.c_str());
}

void OrderListRows::setText(CControlUI* cell, const std::wstring& text, const std::wstring& unit) {
    if (!cell) return;
    std::wstring joined;
    joined.reserve(text.size() + unit.size());
    joined.append(text).append(unit);
    setText(cell, joined);
}

void OrderListRows::setColour(CControlUI* cell, DWORD argb) {
    if (auto* label = dynamic_cast<CLabelUI*>(cell))
        if (label->GetTextColor() != argb) label->SetTextColor(argb);
}

void OrderListRows::setStyle(CControlUI* cell, UINT style) {
    if (auto* label = dynamic_cast<CLabelUI*>(cell)) {
        // Only the alignment changes: the layout's other flags (an ellipsis) stay.
        const UINT alignment = DT_LEFT | DT_CENTER | DT_RIGHT | DT_TOP | DT_VCENTER | DT_BOTTOM;
        const UINT full = (label->GetTextStyle() & ~alignment) | style;
        if (label->GetTextStyle() != full) label->SetTextStyle(full);
    }
}
