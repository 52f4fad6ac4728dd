/*
 * Decodes a reply's array into shared order objects and answers questions about a list by walking
 * it from front to back. The walks dereference each element unchecked, so a null order must not be
 * added.
 */
#include "futures/FuturesOrderList.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesOrderList);

std::shared_ptr<FuturesOrderList> FuturesOrderList::decodeRest(const rapidjson::Value* orders) {
    auto list = std::make_shared<FuturesOrderList>();
    if (orders && orders->IsArray()) list->decodeItem(*orders);
    return list;
}

void FuturesOrderList::decodeItem(const rapidjson::Value& array) {
    if (!array.IsArray()) return;
    // An upper bound, because elements that are not objects are skipped: an object, a number and
    // an object reserve three places and add two orders.
    items.reserve(items.size() + array.Size());
    for (const rapidjson::Value& element : array.GetArray()) {
        if (!element.IsObject()) continue;
        auto order = std::make_shared<FuturesOrder>();
        order->decodeRest(element);
        add(order);
    }
}

void FuturesOrderList::replaceAll(const FuturesOrderList& other) {
    // Clearing would empty the source too if both were the same list. The order objects are shared
    // with other, not copied.
    if (&other == this) return;
    clear();
    for (const auto& order : other.items) add(order);
}

double FuturesOrderList::sumBond() const {
    double sum = 0;
    for (const auto& order : items) sum += order->bond;
    return sum;
}

std::string FuturesOrderList::joinIdsOfContract(const std::string& contractId) const {
    std::string ids;
    for (const auto& order : items) {
        if (order->contractId != contractId) continue;
        // Ids 7 and 9 give "7,9"; no match gives an empty string.
        if (!ids.empty()) ids += ',';
        ids += order->orderId;
    }
    return ids;
}

int FuturesOrderList::indexOfOrderId(const std::string& orderId) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->orderId == orderId) return static_cast<int>(i);
    return -1;
}

}  // namespace NData
}  // namespace Velmor
