#pragma once
// What the list pages of the loan management window (awaiting repayment, not lent yet,
// history) and the repay record window share: a window whose layout holds one list
// "vqlistorder" with a header, filled from a lending manager and refilled whenever the
// manager reports new data.
//
//   - Shown: every row goes, the header is fixed and one information row says "正在加载数据";
//     the page prepares itself (unit text, currency) and 10 ms later reloads: it asks its
//     manager for the list of (currency, account), which starts a load, and listens to the
//     manager's map. The rows come only when the manager reports the load.
//   - The manager reports: every row is rebuilt from the list, or "暂无数据" for none; the
//     header can be dragged exactly while data rows are shown.
//   - The currency changes while shown: as if shown again. Hidden pages ignore it.
//   - Hidden: nothing is listened to, no list is held, no row stays, and a reload still
//     pending is dropped (a page hidden within 10 ms of showing never loads).
//
// Amounts read as the unit directly followed by the number (￥100.5, $100.5, BTC0.25): 1
// "BTC", 2 "LTC", 3 "$", or "￥" for an account of the "cn" site.
//
// Rows carry texts and ids (in user data), never pointers into the model.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"
#include "spot/Borrow.h"
#include "spot/LendingMaps.h"
#include "ui/spot/LoanSelections.h"

class CListContainerElementUI;

// Texts of the loan lists.
namespace LoanListText {
extern const wchar_t* const kLoading;      // "正在加载数据"
extern const wchar_t* const kNoData;       // "暂无数据"
extern const wchar_t* const kCancelling;   // "撤销中..."
extern const wchar_t* const kCancelDone;   // "撤销完成"
extern const wchar_t* const kCancelFailed; // "撤销失败"
}  // namespace LoanListText

class UIBorrowListBase : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    // What distinguishes the lists.
    struct Layout {
        const wchar_t* windowClass;
        const wchar_t* skinFile;
        const wchar_t* rowFile;
        int rowHeight;
        int infoPadding;       // left text padding of the information row
        bool lastHeaderFixed;  // the last header item is never made draggable
        std::vector<const wchar_t*> headers;
    };

    static constexpr DWORD kPopupStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
    static constexpr DWORD kDetailRowColour = 0xFFD9D9D9;
    static constexpr int kDetailRowHeight = 30;

    // frameName: the frame the page belongs to ("frame0"); a name without parts, or a frame
    // that is not registered, throws.
    UIBorrowListBase(const std::string& frameName, Layout layout);

    // What the page shows now (tests, benchmarks).
    CListUI* getList() const { return list; }
    const std::shared_ptr<Velmor::NData::BorrowList>& getDataList() const { return dataList; }
    const std::shared_ptr<Velmor::NData::Account>& getAccount() const { return account; }
    const std::wstring& getUnitText() const { return unitText; }
    int getCurrency() const { return currency; }
    // The information row's text, or empty while data rows (or nothing) are shown.
    std::wstring getInfoText() const;
    // A cell of row `row` by name; null for a row or cell the list does not have.
    CControlUI* cell(int row, const wchar_t* name) const;
    bool isShown() const { return shown; }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

    // "%Y-%m-%d %H:%M:%S" exchange time without its year: what the date cells show.
    static std::wstring shortDate(const std::string& createdDate);
    // The amount with up to 8 decimals, trailing zeros removed.
    static std::wstring amountText(double value);
    // "a;b" split at its one ";"; false for any other number of parts.
    static bool splitPair(const std::wstring& text, std::wstring& first, std::wstring& second);

protected:
    ~UIBorrowListBase() override;
    LPCTSTR GetWindowClassName() const override { return layout.windowClass; }
    CDuiString GetSkinFile() override { return layout.skinFile; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The page's own steps.
    virtual void prepareShown() {}
    virtual void reload() = 0;
    virtual void resetHidden() {}
    virtual void onMapChanged() = 0;
    virtual void fillRow(CListContainerElementUI* row, const Velmor::NData::Borrow& borrow) = 0;
    virtual bool clearsSelectionOnKillFocus() const { return true; }
    virtual void unsubscribeModels();
    virtual void onShown();
    virtual void onHidden();

    void showInfoRow(const std::wstring& text);
    void setHeaderDragable(bool dragable);
    void updateUnitText();
    void rebuildRows();
    // A row built from `file` (the page is the builder callback, so the program's controls
    // are made), `height` high; null when the layout cannot be built.
    CListContainerElementUI* buildRow(const wchar_t* file, int height);
    // The cell of a row by name, given the width of the header item when that is positive
    // and, with `style`, that text style.
    CControlUI* fitCell(CControlUI* row, const wchar_t* cellName, const wchar_t* header, UINT style = 0);
    CControlUI* headerItem(const wchar_t* name) const;
    // The list index of the row holding a control of a row (its parent's parent), or -1.
    int rowIndexOf(CControlUI* control) const;
    void removeAllRows();
    void clearSelection();
    // The map listener on the map's `replaced` and the currency listener, each once.
    void subscribeMap(Velmor::NData::BorrowListMap& map);
    // Where the page's popups go (before they centre themselves on their owner): 300 px in,
    // about the middle, never above y = 30.
    POINT popupPosition() const;
    // The current account when there is one (null otherwise).
    static std::shared_ptr<Velmor::NData::Account> currentAccount();

    Layout layout;
    CListUI* list = nullptr;
    std::vector<CControlUI*> headers;
    std::shared_ptr<Velmor::NData::Frame> frame;
    std::shared_ptr<Velmor::NData::Account> account;
    std::shared_ptr<Velmor::NData::BorrowList> dataList;
    std::wstring unitText;
    int currency = LoanCurrencySelection::kCash;
    bool shown = false;

private:
    using MapCallback = Velmor::NData::BorrowListMap::KeyListeners::Callback;

    void onCurrencyChanged();

    // The delayed reload; the page's handler carries nothing else, so cancelling all of its
    // calls cancels exactly this one.
    std::function<void()> reloadCall;
    MapCallback mapCallback;
    LoanCurrencySelection::Listeners::Callback currencyCallback;
    Velmor::NData::BorrowListMap* subscribedMap = nullptr;
    CListContainerElementUI* infoRow = nullptr;
    std::wstring rowXml;  // the row file's text, read once: a thousand rows parse it, not unzip it
};
