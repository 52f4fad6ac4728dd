#include "ui/spot/CBorrowCouponsList.h"

#include <algorithm>
#include <string>

using namespace Velmor;

CBorrowCouponsList::CBorrowCouponsList(WindowImplBase* owner, CPaintManagerUI* paintManager,
                                       std::shared_ptr<NData::CBorrowData> model)
    : UIContainerExBase(owner, paintManager), model(std::move(model)) {}

void CBorrowCouponsList::DoInit() {
    if (!buildLayout(L"borrow_coupons_list.xml")) return;
    active = true;
    for (int k = 0; k < 3; ++k) {
        const std::wstring n = std::to_wstring(k + 1);
        percent[k] = FindSubControl((L"percent_" + n).c_str());
        info[k] = FindSubControl((L"info_" + n).c_str());
        expiry[k] = FindSubControl((L"expiry_date_" + n).c_str());
        imageButton[k] = FindSubControl((L"image_btn_" + n).c_str());
        coupon[k] = FindSubControl((L"coupon_" + n).c_str());
        for (CControlUI* c : {percent[k], info[k], expiry[k]})
            if (c) c->SetText(L"");
    }
    pageName = FindSubControl(L"page_name");
    prev = FindSubControl(L"prev");
    next = FindSubControl(L"next");
    fill();
    updatePaging();
}

void CBorrowCouponsList::fill() {
    const int n = static_cast<int>(model->getItem().coupons.size());
    for (int k = 0; k < 3; ++k) {
        const int index = page * 3 + k;
        if (index >= n) continue;
        model->updateCouponTexts(index);
        const NData::BorrowItem item = model->getItem();
        if (percent[k]) percent[k]->SetText(item.couponValueText.c_str());
        if (info[k]) info[k]->SetText(item.couponLimitText.c_str());
        if (expiry[k]) expiry[k]->SetText(item.couponExpiryText.c_str());
    }
}

void CBorrowCouponsList::updatePaging() {
    const int n = static_cast<int>(model->getItem().coupons.size());
    const int first = page * 3;
    for (int k = 0; k < 3; ++k)
        if (coupon[k]) coupon[k]->SetVisible(first + k < n);
    const int last = n == 0 ? -1 : (n + 2) / 3 - 1;
    if (prev) prev->SetVisible(page > 0);
    if (next) next->SetVisible(page == 0 || page != last);
    if (last == 0) {
        if (prev) prev->SetVisible(false);
        if (next) next->SetVisible(false);
    }
    if (pageName)
        pageName->SetText((L"第" + std::to_wstring(page + 1) + L"/" + std::to_wstring(last + 1) + L"页").c_str());
    highlightSelection();
}

void CBorrowCouponsList::highlightSelection() {
    for (CControlUI* b : imageButton) {
        if (!b) continue;
        b->SetBorderColor(0);
        b->SetBorderSize(0);
    }
    const std::string id = model->getSelectedCouponId();
    if (id.empty()) return;
    const int index = model->findCoupon(id);
    if (index < page * 3 || index >= page * 3 + 3) return;
    if (CControlUI* b = imageButton[index - page * 3]) {
        b->SetBorderColor(0xFF0096E0);
        b->SetBorderSize(2);
    }
}

void CBorrowCouponsList::Notify(TNotifyUI& msg) {
    if (!active || msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender) return;
    for (int k = 0; k < 3; ++k) {
        if (msg.pSender == imageButton[k]) {
            model->selectCoupon(k, page);
            highlightSelection();
            return;
        }
    }
    if (msg.pSender == prev) {
        page = std::max(page - 1, 0);
    } else if (msg.pSender == next) {
        const int n = static_cast<int>(model->getItem().coupons.size());
        if ((page + 1) * 3 >= n) return;
        ++page;
    } else {
        highlightSelection();
        return;
    }
    fill();
    updatePaging();
}
