#pragma once
// Lazily created singletons destroyed by the exit registry.
//
//   class TaskManager : public Object, public Singleton<TaskManager> { ... };
//   TaskManager::getInstance()->addTask(task);
//
// The first getInstance() creates the object (T::createInstance(), by default `new T()`; a
// class may declare its own static createInstance) and registers destroyInstance with the
// exit registry. A class with a private constructor, destructor or createInstance declares
// `friend class Velmor::OS::Singleton<T>;`.
//
// Life: absent -> alive (first getInstance) -> destroyed (destroyInstance, run by the
// registry at exit, in creation order). Destruction is final: getInstance() on a destroyed
// singleton returns null and never brings it back, so nothing can call into a dead object.
// Code that may run while the registry tears singletons down (destructors of other
// singletons, callbacks fired by a dying singleton) asks peekInstance() or checks for null:
//
//   Board::~Board() { if (auto* p = Prices::peekInstance()) p->release(key); }
//
// The pointer is reset before the object is deleted, so the dying object's own destructor
// and everything it triggers already see it as gone. A singleton never created before the
// registry closed is still created on demand, but nothing destroys it.
//
// Threading: creation is safe from any thread (one object, one registration): the first
// callers serialise on a per-class lock, later calls read one atomic pointer. A singleton's
// constructor must not ask for the singleton itself (that throws Exception). Destruction
// happens at exit, when only the exiting thread still uses singletons; a pointer another
// thread obtained earlier is not protected beyond that.

#include <atomic>
#include <mutex>

#include "core/Exception.h"
#include "core/ExitRegistry.h"

namespace Velmor {
namespace OS {

template <typename T>
class Singleton {
public:
    // The one instance, created on first use; null once destroyed.
    static T* getInstance() {
        T* p = instance_.load(std::memory_order_acquire);
        return p != nullptr ? p : create();
    }
    // The instance if it is alive now; never creates.
    static T* peekInstance() { return instance_.load(std::memory_order_acquire); }
    static bool isAlive() { return peekInstance() != nullptr; }
    static bool isDestroyed() { return destroyed_.load(std::memory_order_acquire); }

    // The destroy function handed to the exit registry: resets the instance, then deletes
    // the object. Later calls do nothing.
    static void destroyInstance() {
        T* p;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            p = instance_.exchange(nullptr, std::memory_order_acq_rel);
            destroyed_.store(true, std::memory_order_release);
        }
        delete p;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

    static T* createInstance() { return new T(); }

private:
    static T* create() {
        if (creatingHere_) throw Exception();  // the constructor asked for itself
        T* p;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            p = instance_.load(std::memory_order_acquire);
            if (p != nullptr || destroyed_.load(std::memory_order_acquire)) return p;
            creatingHere_ = true;
            try {
                p = T::createInstance();
            } catch (...) {
                creatingHere_ = false;
                throw;
            }
            creatingHere_ = false;
            instance_.store(p, std::memory_order_release);
            // Registered after the constructor: singletons it created registered first and
            // are destroyed first.
            registerExitCallback(&Singleton<T>::destroyInstance);
        }
        return p;
    }

    // Constant-initialised, so usable from any static initialiser.
    static inline std::atomic<T*> instance_{nullptr};
    static inline std::atomic<bool> destroyed_{false};
    static inline std::mutex mutex_;
    static inline thread_local bool creatingHere_ = false;
};

}  // namespace OS
}  // namespace Velmor
