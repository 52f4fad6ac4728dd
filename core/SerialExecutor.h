#pragma once
// A pool of exactly one thread: its jobs run one at a time, in submission order.

#include "core/ThreadPoolExecutor.h"

namespace Velmor {
namespace OS {

class SerialExecutor : public ThreadPoolExecutor {
public:
    SerialExecutor() : ThreadPoolExecutor(1, 1) {}
};

}  // namespace OS
}  // namespace Velmor
