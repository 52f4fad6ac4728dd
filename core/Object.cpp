#include "core/Object.h"

#include <atomic>

namespace Velmor {
namespace OS {

namespace {
// Constant-initialised, so it is valid before any dynamic initialiser of any file runs.
// Object owns id 0; the counter starts after it.
std::atomic<int> nextClassId{1};
}  // namespace

const int Object::classId = 0;

int allocateClassId() { return nextClassId.fetch_add(1, std::memory_order_relaxed); }

int classIdCount() { return nextClassId.load(std::memory_order_relaxed); }

}  // namespace OS
}  // namespace Velmor
