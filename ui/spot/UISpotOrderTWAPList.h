#pragma once
// The TWAP order panes (a total split into orders of at most a cap, at an interval, within a
// sweep range and up to a price limit): UISpotOrderTWAPPendingList lists the open ones and
// cancels them (every 3000 ms while shown), UISpotOrderTWAPHistoryList the finished ones
// (every 10000 ms).
//
// Threading: UI thread only.

#include <type_traits>

#include "spot/SpotTWAPOrder.h"
#include "ui/spot/UISpotStrategyList.h"

template <bool Pending>
using UISpotOrderTWAPModel = UISpotStrategyList<
    std::conditional_t<Pending, Velmor::NData::SpotTWAPOrderPendingManager, Velmor::NData::SpotTWAPOrderHistoryManager>,
    std::conditional_t<Pending, Velmor::NData::Account2SpotTWAPOrderPendingList, Velmor::NData::Account2SpotTWAPOrderHistoryList>,
    Velmor::NData::SpotTWAPOrderList>;

template <bool Pending>
class UISpotOrderTWAPList : public UISpotOrderTWAPModel<Pending> {
protected:
    explicit UISpotOrderTWAPList(const std::string& frameName);
    void fillRow(int row, const Velmor::NData::SpotTWAPOrder& order) override;

private:
    enum Column { kType, kAmount, kSweepRange, kSweepRatio, kOrderLimit, kPrice, kInterval, kDeal, kDate, kStatus, kCancel };
    static SpotStrategyListParams makeParams();
};

extern template class UISpotOrderTWAPList<true>;
extern template class UISpotOrderTWAPList<false>;

class UISpotOrderTWAPPendingList : public UISpotOrderTWAPList<true> {
public:
    explicit UISpotOrderTWAPPendingList(const std::string& frameName) : UISpotOrderTWAPList<true>(frameName) {}
};

class UISpotOrderTWAPHistoryList : public UISpotOrderTWAPList<false> {
public:
    explicit UISpotOrderTWAPHistoryList(const std::string& frameName) : UISpotOrderTWAPList<false>(frameName) {}
};
