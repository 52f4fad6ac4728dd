/*
 * Counts in place, so every holder of a shared counter sees the change; the result is a detached
 * snapshot.
 */
#include "core/Integer.h"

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

}  // namespace OS
}  // namespace Velmor
