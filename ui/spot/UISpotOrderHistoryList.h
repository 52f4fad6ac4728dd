#pragma once
// The finished plain (limit and market) spot orders of the current account for its frame's
// coin, at most twenty rows, read only. The model list is loaded again on every show, every
// change of the current account and every change of the frame's spot coin; each answered load
// empties the list and adds the page, and the rows follow.
//
// Threading: UI thread only.

#include "ui/spot/UISpotOrderListBase.h"

class UISpotOrderHistoryList : public UISpotOrderListBase {
public:
    explicit UISpotOrderHistoryList(const std::string& frameName);

protected:
    ~UISpotOrderHistoryList() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUISpotOrderHistoryList"; }
    CDuiString GetSkinFile() override { return L"spot_order_history_list.xml"; }

    void fillRow(const SpotOrder& order, int index) override;
    void reload() override;

private:
    enum Column { kTypeCell, kStatusCell, kPriceCell, kAmountCell, kDealCell, kAvgCell, kDateCell };
};
