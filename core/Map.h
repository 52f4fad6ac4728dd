#pragma once
#include <memory>

#include "core/List.h"

namespace Velmor {
namespace Util {

// A keyed collection. Key and value equality are the types' operator==.
template <typename K, typename V>
class Map {
public:
    virtual ~Map() = default;
    virtual void clear() = 0;
    virtual bool containsKey(const K& key) const = 0;
    virtual bool containsValue(const V& value) const = 0;
    // A copy of the value; throws OS::Exception when the key is absent.
    virtual V get(const K& key) const = 0;
    virtual void put(const K& key, const V& value) = 0;
    // A missing key does nothing.
    virtual void remove(const K& key) = 0;
    virtual int size() const = 0;
    // A new list of the values, in the map's key order.
    virtual std::shared_ptr<List<V>> values() const = 0;
};

}  // namespace Util
}  // namespace Velmor
