#pragma once
#include <cstdint>
#include <memory>

#include "core/Object.h"

namespace Velmor {
namespace OS {

// A boxed counter; shared Integers serve as use counts in string-keyed maps.
class Integer : public Object {
    VELMOR_CLASS_ID(Integer, Object)
public:
    Integer() = default;
    explicit Integer(int32_t v) : value(v) {}

    // Returns a new Integer holding the old value and increments this one.
    std::shared_ptr<Integer> postIncrement();
    // Returns a new Integer holding the old value and decrements this one.
    std::shared_ptr<Integer> postDecrement();

    int32_t value = 0;
};

}  // namespace OS
}  // namespace Velmor
