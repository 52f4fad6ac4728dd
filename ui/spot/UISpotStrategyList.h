#pragma once
// A strategy order pane on its model types: the kind's manager (open or finished orders), the
// per-account map whose change signal redraws it, and the order list it binds. A kind's panes
// derive from it and write their rows (fillRow); the life is UISpotStrategyListBase's.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "ui/spot/UISpotStrategyListBase.h"

namespace UISpotStrategyListDetail {
// Whether a manager cancels (the open-order managers do, the history managers do not).
template <typename Manager, typename = void>
struct Cancels : std::false_type {};
template <typename Manager>
struct Cancels<Manager, std::void_t<decltype(std::declval<Manager&>().cancelOrder(
                            std::wstring(), std::string(), std::shared_ptr<Velmor::NData::Account>()))>>
    : std::true_type {};
}  // namespace UISpotStrategyListDetail

template <typename Manager, typename Map, typename List>
class UISpotStrategyList : public UISpotStrategyListBase {
public:
    using Order = typename List::Element::element_type;

    const std::shared_ptr<List>& getBound() const { return bound; }

protected:
    UISpotStrategyList(const std::string& frameName, SpotStrategyListParams params)
        : UISpotStrategyListBase(frameName, std::move(params)) {
        mapCallback = [this](Velmor::Util::Map<std::string, std::shared_ptr<List>>*, const std::string&) {
            onOrdersChanged();
        };
        replacedCallback = [this](Velmor::Util::List<std::shared_ptr<Order>>*, const int& index) {
            onOrderReplaced(index);
        };
    }
    ~UISpotStrategyList() override {
        listenToMap(false);
        listenToBound(false);
    }

    // Writes one order into row `row`.
    virtual void fillRow(int row, const Order& order) = 0;

    bool requestAndBind() override {
        Manager* manager = Manager::getInstance();
        if (!manager) return false;
        std::shared_ptr<List> list = manager->request(coinName, account);
        if (list == bound) return false;
        rebind(list);
        return true;
    }
    void bindStored() override {
        if (Manager* manager = Manager::getInstance()) {
            std::shared_ptr<List> list = manager->getOrders(coinName, account);
            if (list != bound) rebind(list);
        }
    }
    void dropBound() override {
        listenToBound(false);
        bound.reset();
    }
    bool hasBound() const override { return bound != nullptr; }
    int boundSize() const override { return bound ? bound->size() : 0; }
    int cancelStateAt(int index) const override { return bound->get(index)->cancelState; }
    const std::wstring& statusTextAt(int index) const override { return bound->get(index)->statusText(); }

    void listenToMap(bool on) override {
        Map* map = on ? Map::getInstance() : Map::peekInstance();
        if (!map) return;
        if (on) map->replaced.add(&mapCallback);
        else map->replaced.remove(&mapCallback);
    }
    void listenToBound(bool on) override {
        if (!bound) return;
        if (on && params.pending) bound->replaced.add(&replacedCallback);
        else bound->replaced.remove(&replacedCallback);
    }

    void cancelOrder(const std::wstring& idText) override {
        if constexpr (UISpotStrategyListDetail::Cancels<Manager>::value) {
            if (Manager* manager = Manager::getInstance()) manager->cancelOrder(idText, coinName, account);
        }
    }

    void fillBoundRow(int row, int index) override { fillRow(row, *bound->get(index)); }

    std::shared_ptr<List> bound;

private:
    // A new list object: the replaced listener moves with the binding (subscribeModels adds
    // it again while the pane listens).
    void rebind(const std::shared_ptr<List>& list) {
        const bool listening = bound && bound->replaced.contains(&replacedCallback);
        listenToBound(false);
        bound = list;
        if (listening) listenToBound(true);
    }

    typename Map::KeyListeners::Callback mapCallback;
    typename List::IndexListeners::Callback replacedCallback;
};
