#pragma once
// The borrow window's strip of interest-free coupons: three a page, with the page's name
// ("第1/2页") and the previous and next buttons. A click on a coupon chooses it, or clears
// the choice when it was chosen; the chosen coupon, when it is on the shown page, has a blue
// border.
//
// Threading: UI thread only.

#include <memory>

#include "app/controls/UIContainerExBase.h"
#include "spot/CBorrowData.h"

class CBorrowCouponsList : public UIContainerExBase {
public:
    CBorrowCouponsList(WindowImplBase* owner, CPaintManagerUI* paintManager,
                       std::shared_ptr<Velmor::NData::CBorrowData> model);

    int getPage() const { return page; }
    void setPage(int p) { page = p; }
    // The shown page's coupons into the three cells.
    void fill();
    // Which cells, buttons and page name show for the page.
    void updatePaging();
    // The chosen coupon's border, when it is on this page.
    void highlightSelection();

    void DoInit() override;
    void Notify(TNotifyUI& msg) override;

private:
    std::shared_ptr<Velmor::NData::CBorrowData> model;
    int page = 0;
    CControlUI* percent[3] = {};
    CControlUI* info[3] = {};
    CControlUI* expiry[3] = {};
    CControlUI* imageButton[3] = {};
    CControlUI* coupon[3] = {};
    CControlUI* pageName = nullptr;
    CControlUI* prev = nullptr;
    CControlUI* next = nullptr;
};
