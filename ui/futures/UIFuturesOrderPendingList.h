#pragma once
// The open futures orders of the current account for the frame's contract family: each row
// cancels its order ("button_operate") and, for a partly filled order, opens its deals
// ("button_entrust"). The status cell shows the cancel state the model keeps: "撤销中..."
// while a cancel is on its way (the row's cancel button is off meanwhile, so one click sends
// one cancel), "撤销失败" for a second before the status comes back after a refusal, and that
// the outcome is unknown after a cancel whose answer said nothing (the order may be cancelled
// or open, and can be cancelled again by a click) until a reload or a push brings its record.
//
// Threading: UI thread only.

#include "ui/futures/UIFuturesOrderListBase.h"

class UIFuturesOrderPendingList : public UIFuturesOrderListBase {
public:
    static constexpr unsigned kCancelFailedShownMs = 1000;

    explicit UIFuturesOrderPendingList(const std::string& frameName);

protected:
    ~UIFuturesOrderPendingList() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIFuturesOrderPendingList"; }
    CDuiString GetSkinFile() override { return L"futures_order_pending_list.xml"; }

    std::shared_ptr<Velmor::NData::FuturesOrderList> requestOrders(const std::string& coin) override;
    void onShown() override;
    void onOrderReplaced(int index) override;
    void fillActions(int row, const Velmor::NData::FuturesOrder& order, bool detailOffered) override;
    void onClick(TNotifyUI& msg) override;

private:
    void showCancelState(int index, const Velmor::NData::FuturesOrder& order);
};
