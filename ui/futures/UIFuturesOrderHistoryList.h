#pragma once
// The finished futures orders of the current account for the frame's contract family; a
// partly or fully filled order opens its deals ("button_operate"). Its setup runs 10 ms
// after it is shown, so that showing it never waits for the list.
//
// Threading: UI thread only.

#include "ui/futures/UIFuturesOrderListBase.h"

class UIFuturesOrderHistoryList : public UIFuturesOrderListBase {
public:
    static constexpr unsigned kSetupDelayMs = 10;

    explicit UIFuturesOrderHistoryList(const std::string& frameName);

protected:
    ~UIFuturesOrderHistoryList() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUIFuturesOrderHistoryList"; }
    CDuiString GetSkinFile() override { return L"futures_order_history_list.xml"; }

    std::shared_ptr<Velmor::NData::FuturesOrderList> requestOrders(const std::string& coin) override;
    void onShown() override;
    void fillActions(int row, const Velmor::NData::FuturesOrder& order, bool detailOffered) override;
    void onClick(TNotifyUI& msg) override;
};
