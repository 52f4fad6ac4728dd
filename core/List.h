#pragma once
#include "core/Collection.h"

namespace Velmor {
namespace Util {

// An indexed collection. Indexes outside the allowed range throw OS::Exception and leave
// the list unchanged.
template <typename T>
class List : public Collection<T> {
public:
    // 0 <= index <= size(); inserts before the element at index (appends at size()).
    virtual void insert(int index, const T& x) = 0;
    virtual void add(const T& x) = 0;
    virtual void clear() = 0;
    // 0 <= index < size(); a copy of the element.
    virtual T get(int index) const = 0;
    // First index of an element equal to x, -1 when none.
    virtual int indexOf(const T& x) const = 0;
    // Removes the first element equal to x; false when there is none.
    virtual bool remove(const T& x) = 0;
    // 0 <= index < size(); returns the removed element.
    virtual T removeAt(int index) = 0;
    // 0 <= index < size(); returns the element replaced.
    virtual T set(int index, const T& x) = 0;
};

}  // namespace Util
}  // namespace Velmor
