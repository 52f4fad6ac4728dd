#pragma once
#include "core/Iterable.h"

namespace Velmor {
namespace Util {

// Element equality is the element type's operator== (for shared pointers: the same object).
template <typename T>
class Collection : public Iterable<T> {
public:
    virtual bool contains(const T& x) const = 0;
    virtual bool isEmpty() const = 0;
    virtual int size() const = 0;
};

}  // namespace Util
}  // namespace Velmor
