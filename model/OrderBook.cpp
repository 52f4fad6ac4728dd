/*
 * Turns depth messages into published snapshots and reads single levels back from the newest one.
 * Each publishing path parses or merges into an OrderBookItemList and returns what publish() says
 * of it. The book's own price decimals are fixed from its key at construction, while the display
 * value is worked out on each call.
 */
#include "model/OrderBook.h"

#include "model/CoinList.h"
#include "model/DisplaySettings.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OrderBook);

OrderBook::OrderBook(const std::string& bookKey, const CoinList* coins)
    : NamedObject(bookKey),
      coins_(coins),
      priceDecimals_(priceDecimalsOf(bookKey)) {}

int OrderBook::priceDecimalsOf(const std::string& bookKey) {
    return bookKey.find("com.LTC") != std::string::npos ? 3 : 2;
}

int OrderBook::getPriceDecimals(bool forDisplay) const {
    if (!forDisplay) return priceDecimals_;
    const CoinList* coins = coins_ ? coins_ : CoinList::getInstance();
    if (!coins) return priceDecimals_;
    const std::string key = coins->getKeyBySymbol(getCoinKey());
    auto coin = key.empty() ? nullptr : coins->find(key);
    // A contract book with 2 decimals gives 1 here.
    if (coin && coin->kind == COIN_FUTURES && DisplaySettings::showCurrencyType() == 1)
        return priceDecimals_ - 1;
    return priceDecimals_;
}

std::shared_ptr<OrderBookItem> OrderBook::getLevel(int n) {
    ScopedSnapshot snapshot(*this);
    if (!snapshot || n == 0) return nullptr;
    // Only the row asked for is made.
    if (n > 0) return n <= snapshot->bids.size() ? snapshot->bids.get(n - 1) : nullptr;
    // Asks are stored with the best price last: with 5 asks, n = -1 reads index 4 and n = -5 index
    // 0.
    const int back = -n;
    return back <= snapshot->asks.size() ? snapshot->asks.get(snapshot->asks.size() - back) : nullptr;
}

bool OrderBook::publishSpotDepth(const rapidjson::Value& object) {
    auto list = OrderBookItemList::parseSpotStrings(object, priceDecimals_);
    return publish(*list);
}

bool OrderBook::publishFuturesDepth(const rapidjson::Value& object) {
    auto list = OrderBookItemList::parseFutures(object, priceDecimals_);
    return publish(*list);
}

bool OrderBook::mergeAndPublish(OrderBookItemList& depth, const OrderBookItemList& update,
                                bool unity) {
    // A throw skips the publish, yet depth keeps the levels merged up to then.
    depth.mergeUpdate(update, unity);
    return publish(depth);
}

}  // namespace NData
}  // namespace Velmor
