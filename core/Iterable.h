#pragma once
#include <memory>

#include "core/Iterator.h"

namespace Velmor {
namespace Util {

template <typename T>
class Iterable {
public:
    virtual ~Iterable() = default;
    // A new iterator, cursor on the first element.
    virtual std::shared_ptr<Iterator<T>> iterator() = 0;
};

}  // namespace Util
}  // namespace Velmor
