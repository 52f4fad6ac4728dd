#pragma once
// A list of futures orders: the stored open and finished orders of one account and coin
// (Account2FuturesOrderPendingList, Account2FuturesOrderHistoryList), and the list a reply
// decodes.
//
// Threading: decodeRest runs on pool threads and makes a new list; a stored list is used on
// the UI thread only.

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "futures/FuturesOrder.h"

namespace Velmor {
namespace NData {

class FuturesOrderList : public Util::ArrayList<std::shared_ptr<FuturesOrder>> {
    VELMOR_CLASS_ID(FuturesOrderList, OS::Object)
public:
    // One order per element of the "orders" array; null or a non-array gives an empty list.
    static std::shared_ptr<FuturesOrderList> decodeRest(const rapidjson::Value* orders);
    void decodeItem(const rapidjson::Value& array);

    // Clears, then appends every order of `other` in order.
    void replaceAll(const FuturesOrderList& other);
    double sumBond() const;
    // The ids of the contract's orders in list order, joined by ",".
    std::string joinIdsOfContract(const std::string& contractId) const;
    // Index of the first order with that id, or -1.
    int indexOfOrderId(const std::string& orderId) const;

    const std::vector<std::shared_ptr<FuturesOrder>>& orders() const { return items; }
};

}  // namespace NData
}  // namespace Velmor
