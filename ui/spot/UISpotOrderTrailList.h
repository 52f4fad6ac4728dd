#pragma once
// The trail order panes (a callback ratio and a trigger price the exchange watches):
// UISpotOrderTrailPendingList lists the running ones with an action button that cancels
// (every 3000 ms while shown), UISpotOrderTrailHistoryList the finished ones (every 10000 ms).
// The open pane shows a cancel in its action button, not in the status cell.
//
// Threading: UI thread only.

#include <type_traits>

#include "spot/SpotTrailOrder.h"
#include "ui/spot/UISpotStrategyList.h"

template <bool Pending>
using UISpotOrderTrailModel = UISpotStrategyList<
    std::conditional_t<Pending, Velmor::NData::SpotTrailOrderPendingManager, Velmor::NData::SpotTrailOrderHistoryManager>,
    std::conditional_t<Pending, Velmor::NData::Account2SpotTrailOrderPendingList, Velmor::NData::Account2SpotTrailOrderHistoryList>,
    Velmor::NData::SpotTrailOrderList>;

template <bool Pending>
class UISpotOrderTrailList : public UISpotOrderTrailModel<Pending> {
protected:
    explicit UISpotOrderTrailList(const std::string& frameName);
    void fillRow(int row, const Velmor::NData::SpotTrailOrder& order) override;

private:
    enum Column { kDate, kType, kAmount, kCallbackRate, kTriggerPrice, kStatus, kAction };
    static SpotStrategyListParams makeParams();
};

extern template class UISpotOrderTrailList<true>;
extern template class UISpotOrderTrailList<false>;

class UISpotOrderTrailPendingList : public UISpotOrderTrailList<true> {
public:
    explicit UISpotOrderTrailPendingList(const std::string& frameName) : UISpotOrderTrailList<true>(frameName) {}
};

class UISpotOrderTrailHistoryList : public UISpotOrderTrailList<false> {
public:
    explicit UISpotOrderTrailHistoryList(const std::string& frameName) : UISpotOrderTrailList<false>(frameName) {}
};
