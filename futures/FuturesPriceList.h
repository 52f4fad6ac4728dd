#pragma once
// One price record per coin of the coin list (spot coins and contracts alike), named by the
// coin key, following the list as contracts are listed and delivered. The index and the
// estimated-price lists are two of them; pushed values go in through their update.
//
// Threading: UI thread only (made at start-up, coin callbacks, push deliveries).

#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/NamedObjectList.h"
#include "model/CoinList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

template <typename Record>
class FuturesPriceList : public Util::NamedObjectList<Record> {
public:
    // An entry (0, "0.00") per coin of the list, in its order; then follows its additions
    // and removals.
    explicit FuturesPriceList(CoinList& coins) {
        VELMOR_DCHECK_UI_THREAD();
        for (int i = 0; i < coins.size(); ++i) addEntry(coins.get(i)->getKey());
        coinAdded_ = coins.added.subscribe([this](Util::List<std::shared_ptr<Coin>>* list, const int& index) {
            if (index >= 0 && index < list->size()) addEntry(list->get(index)->getKey());
        });
        // Told before the coin leaves: it is still at the index.
        coinRemoved_ = coins.removed.subscribe([this](Util::List<std::shared_ptr<Coin>>* list, const int& index) {
            if (index < 0 || index >= list->size()) return;
            const std::string key = list->get(index)->getKey();
            if (this->contains(key)) this->removeByName(key);
        });
    }

protected:
    // The entry of a coin key, or null when the key has none (a push may name a contract
    // that has just been delivered).
    std::shared_ptr<Record> entryOf(const std::string& key) const { return this->find(key); }

private:
    void addEntry(const std::string& key) {
        if (!this->contains(key)) this->add(std::make_shared<Record>(key));
    }

    OS::Subscription coinAdded_;
    OS::Subscription coinRemoved_;
};

}  // namespace NData
}  // namespace Velmor
