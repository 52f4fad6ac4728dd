#include "core/Integer.h"

#include "core/Exception.h"

namespace Velmor {
namespace OS {

VELMOR_DEFINE_CLASS_ID(Integer);

std::shared_ptr<Integer> Integer::postIncrement() {
    auto old = std::make_shared<Integer>(value);
    ++value;
    return old;
}

std::shared_ptr<Integer> Integer::postDecrement() {
    auto old = std::make_shared<Integer>(value);
    --value;
    return old;
}

std::shared_ptr<Integer> Integer::postIncrement(const std::shared_ptr<Integer>& counter) {
    if (!counter) throw Exception();
    return counter->postIncrement();
}

std::shared_ptr<Integer> Integer::postDecrement(const std::shared_ptr<Integer>& counter) {
    if (!counter) throw Exception();
    return counter->postDecrement();
}

}  // namespace OS
}  // namespace Velmor
