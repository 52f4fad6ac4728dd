/*
 * Drives a loan list page from window events to rows. WM_SHOWWINDOW leads to onShown, which posts
 * reloadCall, or to onHidden, which undoes everything; the page's own reload and onMapChanged then
 * use subscribeMap and rebuildRows, which makes each row with buildRow and has the page fill it.
 * The listeners are members registered by address, so each registration must be undone before the
 * object goes. InitWindow has to run before rows are built, because it finds the list and the
 * header items whose widths fitCell copies.
 */
#include "ui/spot/UIBorrowListBase.h"

#include <algorithm>
#include <cstdio>

#include "core/StringUtil.h"
#include "model/FrameManager.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListHeaderUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/SkinArchive.h"
#include "spot/LendingTexts.h"
#include "app/controls/CListContainerElementUIEx.h"

using namespace Velmor;

namespace LoanListText {
// A const at namespace scope is private to its source file by default; the extern declarations in
// the included header are what let the other pages link to these.
const wchar_t* const kLoading = L"正在加载数据";
const wchar_t* const kNoData = L"暂无数据";
const wchar_t* const kCancelling = L"撤销中...";
const wchar_t* const kCancelDone = L"撤销完成";
const wchar_t* const kCancelFailed = L"撤销失败";
}  // namespace LoanListText

// The FrameNamedObject base is constructed before the members, so getFirstNamePart already works
// when `frame` is looked up. The lambdas capture `this`, which ties their registrations to the
// object's lifetime.
UIBorrowListBase::UIBorrowListBase(const std::string& frameName, Layout layout)
    : NData::FrameNamedObject(frameName),
      layout(std::move(layout)),
      frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    reloadCall = [this] { reload(); };
    mapCallback = [this](Util::Map<std::string, std::shared_ptr<NData::BorrowList>>*, const std::string&) {
        onMapChanged();
    };
    currencyCallback = [this](const int&) { onCurrencyChanged(); };
}

// Repeats the steps of unsubscribeModels instead of calling it, since a virtual call from here
// would not reach a page's override. The pending reload goes first, as it would call into a
// destroyed page.
UIBorrowListBase::~UIBorrowListBase() {
    handler.removeCallbacks();
    if (subscribedMap) subscribedMap->replaced.remove(&mapCallback);
    if (auto* selection = LoanCurrencySelection::peekInstance()) selection->listeners.remove(&currencyCallback);
}

void UIBorrowListBase::InitWindow() {
    list = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"vqlistorder"));
    headers.clear();
    // A name the skin lacks still takes its place as a null entry, so that headers[i] always
    // belongs to layout.headers[i]; headerItem relies on that.
    for (const wchar_t* name : layout.headers) headers.push_back(m_PaintManager.FindControl(name));
}

LRESULT UIBorrowListBase::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW) {
        // For this message wParam is non-zero when the window is being shown and zero when it is
        // being hidden.
        if (wParam) onShown();
        else onHidden();
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void UIBorrowListBase::onShown() {
    shown = true;
    removeAllRows();
    setHeaderDragable(false);
    showInfoRow(LoanListText::kLoading);
    prepareShown();
    // Showing the page twice within 10 ms, or changing the currency in that time, therefore leaves
    // one reload pending and not two.
    handler.removeCallbacks();
    handler.postDelayed(reloadCall, 10);
}

void UIBorrowListBase::onHidden() {
    shown = false;
    // Comes before the data and rows are dropped, so no report can refill a page that is being
    // emptied. The call is virtual and also removes the listeners a page has added.
    unsubscribeModels();
    dataList.reset();
    removeAllRows();
    clearSelection();
    handler.removeCallbacks();
    resetHidden();
}

// Only restarts the cycle; the new currency is read when the page's reload runs. A hidden page
// needs nothing, as it reloads when next shown.
void UIBorrowListBase::onCurrencyChanged() {
    if (shown) onShown();
}

void UIBorrowListBase::unsubscribeModels() {
    if (subscribedMap) subscribedMap->replaced.remove(&mapCallback);
    subscribedMap = nullptr;
    if (auto* selection = LoanCurrencySelection::peekInstance()) selection->listeners.remove(&currencyCallback);
}

void UIBorrowListBase::subscribeMap(NData::BorrowListMap& map) {
    // Only one map is followed at a time, and its raw pointer is kept for the removal, so the map
    // must outlive the subscription.
    if (subscribedMap && subscribedMap != &map) subscribedMap->replaced.remove(&mapCallback);
    subscribedMap = &map;
    map.replaced.add(&mapCallback);
    getLoanCurrencySelection()->listeners.add(&currencyCallback);
}

void UIBorrowListBase::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_KILLFOCUS && clearsSelectionOnKillFocus()) clearSelection();
}

// ---- rows ----

std::wstring UIBorrowListBase::getInfoText() const {
    // The way down from row to "nil" to label mirrors the tree showInfoRow builds; change both
    // together.
    if (!list || !infoRow || list->GetItemIndex(infoRow) < 0) return std::wstring();
    auto* nil = dynamic_cast<CContainerUI*>(infoRow->GetItemAt(0));
    CControlUI* label = nil ? nil->GetItemAt(0) : nullptr;
    return label ? std::wstring(label->GetText()) : std::wstring();
}

CControlUI* UIBorrowListBase::cell(int row, const wchar_t* name) const {
    if (!list || row < 0 || row >= list->GetCount()) return nullptr;
    auto* item = dynamic_cast<CContainerUI*>(list->GetItemAt(row));
    return item ? item->FindSubControl(name) : nullptr;
}

// Appends to whatever the list holds, so callers empty it first. Returning before anything is
// allocated matters: the controls are owned by their containers only once added.
void UIBorrowListBase::showInfoRow(const std::wstring& text) {
    if (!list) return;
    auto* row = new CListContainerElementUIEx;
    row->SetFixedHeight(48);
    auto* nil = new CHorizontalLayoutUI;
    nil->SetName(L"nil");
    auto* label = new CLabelUI;
    label->SetTextStyle(DT_VCENTER | DT_LEFT | DT_SINGLELINE);
    label->SetTextPadding(RECT{layout.infoPadding, 0, 0, 0});
    label->SetTextColor(0xFF444444);
    label->SetBkColor(0xFFFFFFFF);
    label->SetText(text.c_str());
    nil->Add(label);
    row->Add(nil);
    list->Add(row);
    infoRow = row;
}

void UIBorrowListBase::setHeaderDragable(bool dragable) {
    const size_t n = headers.size();
    for (size_t i = 0; i < n; ++i) {
        // With nine headers and lastHeaderFixed set, the item at index 8 is passed over whether
        // dragging is being turned on or off.
        if (layout.lastHeaderFixed && i + 1 == n) continue;
        if (auto* item = dynamic_cast<CListHeaderItemUI*>(headers[i])) item->SetDragable(dragable);
    }
}

void UIBorrowListBase::updateUnitText() {
    switch (currency) {
        case LoanCurrencySelection::kBtc: unitText = L"BTC"; break;
        case LoanCurrencySelection::kLtc: unitText = L"LTC"; break;
        case LoanCurrencySelection::kCash:
            // Without an account the condition is false and the unit is "$".
            unitText = account && account->getFirstNamePart() == "cn" ? L"￥" : L"$";
            break;
        // An unknown currency keeps the unit text it had.
        default: break;
    }
}

void UIBorrowListBase::removeAllRows() {
    if (list) list->RemoveAll();
    // The row is gone with the rest of the list, so the pointer to it must not be kept.
    infoRow = nullptr;
}

void UIBorrowListBase::clearSelection() {
    if (list) list->SelectItem(-1, false);
}

void UIBorrowListBase::rebuildRows() {
    removeAllRows();
    if (!list) return;
    if (!dataList || dataList->isEmpty()) {
        setHeaderDragable(false);
        showInfoRow(LoanListText::kNoData);
        return;
    }
    setHeaderDragable(true);
    // Hidden while the rows go in: the list fits every row to the header once, when it shows
    // again, rather than once per row added.
    list->SetVisible(false);
    const int n = dataList->size();
    for (int i = 0; i < n; ++i) {
        const std::shared_ptr<NData::Borrow>& borrow = dataList->get(i);
        // Skipped entries make row numbers differ from positions in dataList: with a null at
        // position 1, the borrow at position 2 lands in row 1. Do not use a row index to look up
        // the model.
        if (!borrow) continue;
        CListContainerElementUI* row = buildRow(layout.rowFile, layout.rowHeight);
        // Every row comes from the same file, so after one failure the others are not tried.
        // Breaking rather than returning still reaches the call that makes the list visible again.
        if (!row) break;
        list->Add(row);
        fillRow(row, *borrow);
    }
    list->SetVisible(true);
}

CListContainerElementUI* UIBorrowListBase::buildRow(const wchar_t* file, int height) {
    // Compares pointers, not text: rebuildRows passes layout.rowFile itself. An equal name from
    // elsewhere would merely miss the cache and be built from its file.
    const bool ownRow = file == layout.rowFile;
    std::wstring xml;
    if (ownRow) {
        if (rowXml.empty()) {
            std::vector<uint8_t> bytes;
            std::string why;
            // When loading fails rowXml stays empty, so the builder below is given the file name
            // instead, and the next row tries the load again.
            if (Dui::SkinArchive::load(file, &bytes, &why))
                rowXml = Util::utf8ToWide(std::string(bytes.begin(), bytes.end()));
        }
        xml = rowXml;
    }
    CDialogBuilder builder;
    CControlUI* built = builder.Create(xml.empty() ? STRINGorID(file) : STRINGorID(xml.c_str()), STRINGorID(), this,
                                       &m_PaintManager);
    auto* row = dynamic_cast<CListContainerElementUI*>(built);
    if (!row) {
        std::fprintf(stderr, "velmor: the loan-list row %ls could not be built: %s\n", file,
                     built ? "its root is no list row" : builder.GetLastErrorMessage().c_str());
        // A root of the wrong type has no owner yet and must be deleted here; for a failed build
        // this deletes null, which does nothing. A row that is returned belongs to the caller
        // until it is added to a list.
        delete built;
        return nullptr;
    }
    row->SetFixedHeight(height);
    return row;
}

CControlUI* UIBorrowListBase::headerItem(const wchar_t* name) const {
    // Bounded by both sizes because `headers` is empty until InitWindow has run.
    for (size_t i = 0; i < layout.headers.size() && i < headers.size(); ++i)
        if (std::wcscmp(layout.headers[i], name) == 0) return headers[i];
    return nullptr;
}

CControlUI* UIBorrowListBase::fitCell(CControlUI* row, const wchar_t* cellName, const wchar_t* header, UINT style) {
    auto* container = dynamic_cast<CContainerUI*>(row);
    CControlUI* c = container ? container->FindSubControl(cellName) : nullptr;
    if (!c) return nullptr;
    if (CControlUI* h = header ? headerItem(header) : nullptr) {
        const int width = h->GetFixedWidth();
        // A header without a positive fixed width leaves the cell as its layout file made it.
        if (width > 0) c->SetFixedWidth(width);
    }
    if (style != 0)
        if (auto* label = dynamic_cast<CLabelUI*>(c)) label->SetTextStyle(style);
    return c;
}

int UIBorrowListBase::rowIndexOf(CControlUI* control) const {
    if (!list || !control) return -1;
    CControlUI* parent = control->GetParent();
    CControlUI* row = parent ? parent->GetParent() : nullptr;
    return row ? list->GetItemIndex(row) : -1;
}

POINT UIBorrowListBase::popupPosition() const {
    RECT page;
    ::GetWindowRect(m_hWnd, &page);
    int y = page.top + (page.bottom - page.top) / 2 - 75;
    // A page from y = 100 to 700 gives 100 + 300 - 75 = 325; one from 0 to 200 gives 25, which is
    // raised to 30.
    if (y <= 30) y = 30;
    return POINT{page.left + 300, y};
}

std::shared_ptr<NData::Account> UIBorrowListBase::currentAccount() {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    // The index is negative when no account is selected, so it is checked before the current one
    // is asked for.
    return accounts->getCurrentIndex() >= 0 ? accounts->getCurrent() : nullptr;
}

std::wstring UIBorrowListBase::shortDate(const std::string& createdDate) { return NData::shortTimeText(createdDate); }

std::wstring UIBorrowListBase::amountText(double value) { return NData::trimmedText(value, 8); }

bool UIBorrowListBase::splitPair(const std::wstring& text, std::wstring& first, std::wstring& second) {
    const size_t at = text.find(L';');
    // "12;0" gives "12" and "0", while "12" and "1;2;3" are refused and leave both outputs
    // untouched. Either half may be empty: ";" succeeds with two empty strings.
    if (at == std::wstring::npos || text.find(L';', at + 1) != std::wstring::npos) return false;
    first = text.substr(0, at);
    second = text.substr(at + 1);
    return true;
}
