#pragma once
// A static object that is built on first use and never destroyed: for what threads may still
// use while the process ends (a registry, a lock, a cache that pool or push threads reach).
// Destroying such an object at exit would race with those threads; keeping it costs nothing,
// and it stays reachable, so leak checkers see nothing lost.
//
//   SharedCaches& caches() {
//       static NoDestructor<SharedCaches> instance;
//       return *instance;
//   }
//
// Threading: construction is a function-local static's (thread-safe); using the object is
// the object's business.

#include <new>
#include <type_traits>
#include <utility>

namespace Velmor {
namespace OS {

template <typename T>
class NoDestructor {
public:
    template <typename... Args>
    explicit NoDestructor(Args&&... args) {
        new (storage_) T(std::forward<Args>(args)...);
    }
    // Never runs T's destructor.
    ~NoDestructor() = default;
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;

    T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }
    const T* get() const { return std::launder(reinterpret_cast<const T*>(storage_)); }
    T& operator*() { return *get(); }
    const T& operator*() const { return *get(); }
    T* operator->() { return get(); }
    const T* operator->() const { return get(); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace OS
}  // namespace Velmor
