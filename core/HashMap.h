#pragma once
// An observable ordered map (keys ascending: texts byte by byte, numbers numerically; the
// name is historical, it is a tree). put notifies after the change (added for a new key,
// replaced for an existing one, even with an equal value); remove notifies before the entry
// leaves; clear notifies once, after, and only when something was there.
//
// Threading: no lock; a map belongs to one thread (the UI thread) unless its owner says
// otherwise.

#include <map>
#include <memory>

#include "core/ArrayList.h"
#include "core/Exception.h"
#include "core/ListenerList.h"
#include "core/Map.h"

namespace Velmor {
namespace Util {

template <typename K, typename V>
class HashMap : public Map<K, V> {
public:
    using KeyCallback = std::function<void(Map<K, V>*, const K&)>;
    using ClearCallback = std::function<void(Map<K, V>*)>;
    using KeyListeners = OS::ListenerList<void(Map<K, V>*, const K&)>;
    using ClearListeners = OS::ListenerList<void(Map<K, V>*)>;

    HashMap() = default;
    // A copy holds the same entries and no subscribers.
    HashMap(const HashMap& other) : Map<K, V>(), entries(other.entries) {}
    HashMap& operator=(const HashMap& other) {
        entries = other.entries;
        return *this;
    }
    ~HashMap() override = default;

    void clear() override {
        if (entries.empty()) return;
        entries.clear();
        cleared.notify(this);
    }

    bool containsKey(const K& key) const override { return entries.find(key) != entries.end(); }

    bool containsValue(const V& value) const override {
        for (const auto& e : entries)
            if (e.second == value) return true;
        return false;
    }

    V get(const K& key) const override {
        auto it = entries.find(key);
        if (it == entries.end()) throw OS::Exception();
        return it->second;
    }

    void put(const K& key, const V& value) override {
        auto it = entries.lower_bound(key);
        const bool existed = it != entries.end() && !(entries.key_comp()(key, it->first));
        if (existed) {
            it->second = value;
            replaced.notify(this, key);
        } else {
            entries.emplace_hint(it, key, value);
            added.notify(this, key);
        }
    }

    void remove(const K& key) override {
        if (!containsKey(key)) return;
        removed.notify(this, key);
        // Looked up again: a removed listener may have changed the map meanwhile.
        entries.erase(key);
    }

    int size() const override { return static_cast<int>(entries.size()); }

    std::shared_ptr<List<V>> values() const override {
        auto list = std::make_shared<ArrayList<V>>();
        for (const auto& e : entries) list->add(e.second);
        return list;
    }

    // A new list of the keys in ascending order.
    std::shared_ptr<ArrayList<K>> getKeys() const {
        auto list = std::make_shared<ArrayList<K>>();
        for (const auto& e : entries) list->add(e.first);
        return list;
    }

    // After a new key entered.
    KeyListeners added;
    // After the value of an existing key was stored (owners also fire it after changing a
    // stored value in place).
    KeyListeners replaced;
    // Before the entry of the key leaves.
    KeyListeners removed;
    // After the map was emptied.
    ClearListeners cleared;

protected:
    std::map<K, V> entries;
};

}  // namespace Util
}  // namespace Velmor
