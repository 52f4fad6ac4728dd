#pragma once
// The OCO order panes (a take-profit and a stop-loss side, each with a trigger and an order
// price): UISpotOrderOcoPendingList lists the open ones and cancels them,
// UISpotOrderOcoHistoryList the finished ones. Both reload every 3000 ms while shown.
//
// Threading: UI thread only.

#include <type_traits>

#include "spot/SpotOcoOrder.h"
#include "ui/spot/UISpotStrategyList.h"

template <bool Pending>
using UISpotOrderOcoModel = UISpotStrategyList<
    std::conditional_t<Pending, Velmor::NData::SpotOcoOrderPendingManager, Velmor::NData::SpotOcoOrderHistoryManager>,
    std::conditional_t<Pending, Velmor::NData::Account2SpotOcoOrderPendingList, Velmor::NData::Account2SpotOcoOrderHistoryList>,
    Velmor::NData::SpotOcoOrderList>;

template <bool Pending>
class UISpotOrderOcoList : public UISpotOrderOcoModel<Pending> {
protected:
    explicit UISpotOrderOcoList(const std::string& frameName);
    void fillRow(int row, const Velmor::NData::SpotOcoOrder& order) override;

private:
    enum Column { kType, kAmount, kProfitTrigger, kProfitOrder, kStopTrigger, kStopOrder, kDate, kStatus, kCancel };
    static SpotStrategyListParams makeParams();
};

extern template class UISpotOrderOcoList<true>;
extern template class UISpotOrderOcoList<false>;

class UISpotOrderOcoPendingList : public UISpotOrderOcoList<true> {
public:
    explicit UISpotOrderOcoPendingList(const std::string& frameName) : UISpotOrderOcoList<true>(frameName) {}
};

class UISpotOrderOcoHistoryList : public UISpotOrderOcoList<false> {
public:
    explicit UISpotOrderOcoHistoryList(const std::string& frameName) : UISpotOrderOcoList<false>(frameName) {}
};
