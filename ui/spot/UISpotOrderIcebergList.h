#pragma once
// The iceberg order panes (a total worked off in small orders within a depth range and up
// to a price limit): UISpotOrderIcebergPendingList lists the open ones and cancels them (every
// 3000 ms while shown), UISpotOrderIcebergHistoryList the finished ones (every 10000 ms). Unlike
// the other strategy panes they take the account and the coin, and subscribe, when shown.
//
// Threading: UI thread only.

#include <type_traits>

#include "spot/SpotIcebergOrder.h"
#include "ui/spot/UISpotStrategyList.h"

template <bool Pending>
using UISpotOrderIcebergModel = UISpotStrategyList<
    std::conditional_t<Pending, Velmor::NData::SpotIcebergOrderPendingManager, Velmor::NData::SpotIcebergOrderHistoryManager>,
    std::conditional_t<Pending, Velmor::NData::Account2SpotIcebergOrderPendingList, Velmor::NData::Account2SpotIcebergOrderHistoryList>,
    Velmor::NData::SpotIcebergOrderList>;

template <bool Pending>
class UISpotOrderIcebergList : public UISpotOrderIcebergModel<Pending> {
protected:
    explicit UISpotOrderIcebergList(const std::string& frameName);
    void fillRow(int row, const Velmor::NData::SpotIcebergOrder& order) override;

private:
    enum Column { kType, kStatus, kTotal, kAverage, kDepth, kPriceLimit, kDeal, kDate, kCancel };
    static SpotStrategyListParams makeParams();
};

extern template class UISpotOrderIcebergList<true>;
extern template class UISpotOrderIcebergList<false>;

class UISpotOrderIcebergPendingList : public UISpotOrderIcebergList<true> {
public:
    explicit UISpotOrderIcebergPendingList(const std::string& frameName) : UISpotOrderIcebergList<true>(frameName) {}
};

class UISpotOrderIcebergHistoryList : public UISpotOrderIcebergList<false> {
public:
    explicit UISpotOrderIcebergHistoryList(const std::string& frameName) : UISpotOrderIcebergList<false>(frameName) {}
};
