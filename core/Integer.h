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

    // The same on a counter held elsewhere (a use count in a map); a null counter throws
    // Exception.
    static std::shared_ptr<Integer> postIncrement(const std::shared_ptr<Integer>& counter);
    static std::shared_ptr<Integer> postDecrement(const std::shared_ptr<Integer>& counter);

    int32_t value = 0;
};

}  // namespace OS
}  // namespace Velmor
