#include "model/RawPriceAlertList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/CoinList.h"
#include "model/TickerList.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace NData {

RawPriceAlertList::RawPriceAlertList(TickerList& tickers, CoinList& coins)
    : coins_(coins),
      tickerListener_(tickers.replaced.subscribe(
          [this](Util::List<std::shared_ptr<Ticker>>* list, const int& index) {
              onTickerChanged(list, index);
          })) {}

RawPriceAlertList* RawPriceAlertList::createInstance() {
    return new RawPriceAlertList(*TickerList::getInstance(), *CoinList::getInstance());
}

int RawPriceAlertList::findInsertIndex(const Element& alert) const {
    const int n = size();
    for (int i = 0; i < n; ++i)
        if (items[static_cast<size_t>(i)]->price <= alert->price) return i;
    return n;
}

void RawPriceAlertList::add(const Element& alert) {
    if (!alert) throw OS::Exception();
    insert(findInsertIndex(alert), alert);
}

bool RawPriceAlertList::loadAlerts(const std::shared_ptr<Rows>& rows) {
    if (!rows) return false;
    const int n = rows->size();
    std::vector<Element> ordered;
    ordered.reserve(static_cast<size_t>(n));
    bool comparable = true;
    for (int i = n - 1; i >= 0; --i) {
        Element alert = rows->get(i);
        if (!alert) {
            clear();
            return false;
        }
        comparable = comparable && !std::isnan(alert->price);
        ordered.push_back(std::move(alert));
    }
    if (isEmpty() && comparable) {
        // Adding the rows one by one into an empty list gives them in descending price,
        // later rows first among equal prices: that is a stable sort of the rows taken
        // backwards. Sorting once and appending avoids a quadratic load of a long list.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const Element& a, const Element& b) { return a->price > b->price; });
        for (const Element& alert : ordered) {
            if (contains(alert->getId())) {
                clear();
                return false;
            }
            Util::NamedObjectList<RawPriceAlert>::add(alert);
        }
    } else {
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            if (contains((*it)->getId())) {
                clear();
                return false;
            }
            add(*it);
        }
    }
    loaded = true;
    return true;
}

int RawPriceAlertList::getMaxId() const {
    int max = 0;
    for (const Element& a : items)
        if (a->id > max) max = a->id;
    return max;
}

void RawPriceAlertList::onTickerChanged(Util::List<std::shared_ptr<Ticker>>* tickers,
                                        const int& index) {
    const std::shared_ptr<Ticker> ticker = tickers->get(index);
    if (!ticker) return;
    const std::string& key = ticker->name.getFullName();
    const double last = ticker->last;
    // Looked up once per ticker, and only when an active alert of the coin exists.
    std::shared_ptr<Coin> coin;
    bool coinLooked = false;
    double cnyPrice = 0;
    bool cnyKnown = false;
    for (int i = 0; i < size(); ++i) {
        const Element alert = items[static_cast<size_t>(i)];
        if (alert->status != RawPriceAlert::kActive || alert->symbol != key) continue;
        if (!coinLooked) {
            coin = coins_.find(key);
            coinLooked = true;
        }
        if (!coin) return;  // a ticker of a coin that has left the list: nothing to compare
        double p = last;
        // Only contracts are quoted in USD and converted for a CNY threshold; a spot coin is
        // compared in its site's currency.
        if (coin->kind == COIN_FUTURES && alert->price_unit == RawPriceAlert::kCny) {
            if (!cnyKnown) {
                PropertyManager* settings = PropertyManager::getInstance();
                cnyPrice = last * (settings ? settings->getDouble("usdCnyRate") : 1.0);
                cnyKnown = true;
            }
            p = cnyPrice;
        }
        const bool goesOff = alert->below ? p < alert->price : p > alert->price;
        if (goesOff) {
            alert->status = RawPriceAlert::kTriggered;
            set(i, alert);
        }
    }
}

}  // namespace NData
}  // namespace Velmor
