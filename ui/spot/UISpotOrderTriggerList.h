#pragma once
// The trigger order panes (an order the exchange places once the price reaches the trigger
// price): UISpotOrderTriggerPendingList lists the waiting ones and cancels them (every 3000 ms
// while shown), UISpotOrderTriggerHistoryList the finished ones (every 10000 ms).
//
// Threading: UI thread only.

#include <type_traits>

#include "spot/SpotTriggerOrder.h"
#include "ui/spot/UISpotStrategyList.h"

template <bool Pending>
using UISpotOrderTriggerModel = UISpotStrategyList<
    std::conditional_t<Pending, Velmor::NData::SpotTriggerOrderPendingManager, Velmor::NData::SpotTriggerOrderHistoryManager>,
    std::conditional_t<Pending, Velmor::NData::Account2SpotTriggerOrderPendingList, Velmor::NData::Account2SpotTriggerOrderHistoryList>,
    Velmor::NData::SpotTriggerOrderList>;

template <bool Pending>
class UISpotOrderTriggerList : public UISpotOrderTriggerModel<Pending> {
protected:
    explicit UISpotOrderTriggerList(const std::string& frameName);
    void fillRow(int row, const Velmor::NData::SpotTriggerOrder& order) override;

private:
    enum Column { kTradeType, kAmount, kPrice, kTriggerPrice, kOrderType, kDate, kStatus, kCancel };
    static SpotStrategyListParams makeParams();
};

extern template class UISpotOrderTriggerList<true>;
extern template class UISpotOrderTriggerList<false>;

class UISpotOrderTriggerPendingList : public UISpotOrderTriggerList<true> {
public:
    explicit UISpotOrderTriggerPendingList(const std::string& frameName) : UISpotOrderTriggerList<true>(frameName) {}
};

class UISpotOrderTriggerHistoryList : public UISpotOrderTriggerList<false> {
public:
    explicit UISpotOrderTriggerHistoryList(const std::string& frameName) : UISpotOrderTriggerList<false>(frameName) {}
};
