#include "core/ExitRegistry.h"

#include "core/NoDestructor.h"

namespace Velmor {
namespace OS {

void ExitRegistry::add(ExitCallback callback) {
    if (callback == nullptr || isClosed()) return;
    std::lock_guard<std::mutex> guard(lock_);
    // Checked again under the lock: a thread that passed the first check while the run was
    // starting must not append to a list that is being emptied.
    if (isClosed()) return;
    callbacks_.push_back(callback);
}

void ExitRegistry::run() {
    closed_.store(true, std::memory_order_release);
    size_t next = 0;
    for (;;) {
        ExitCallback callback;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (next >= callbacks_.size()) {
                callbacks_.clear();
                return;
            }
            callback = callbacks_[next++];
        }
        callback();
    }
}

int ExitRegistry::size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(callbacks_.size());
}

ExitRegistry& ExitRegistry::process() {
    // Never destroyed: the exit list may run after static destructors began.
    static NoDestructor<ExitRegistry> registry;
    return *registry;
}

void keepUntilExit(const void* object) {
    if (object == nullptr) return;
    // Never destroyed: what it holds must stay reachable to the very end.
    static NoDestructor<std::mutex> lock;
    static NoDestructor<std::vector<const void*>> kept;
    std::lock_guard<std::mutex> guard(*lock);
    kept->push_back(object);
}

void registerExitCallback(ExitCallback callback) { ExitRegistry::process().add(callback); }

void runExitCallbacks() { ExitRegistry::process().run(); }

bool exitCallbacksRunning() { return ExitRegistry::process().isClosed(); }

}  // namespace OS
}  // namespace Velmor
