#pragma once
// The program's change signal. Owners notify; subscribers put a pointer to a callback
// object they own into the list and take it out again. The list never owns or copies them.
//
// Threading: a listener list belongs to one thread (the UI thread); it takes no lock.
// Contract of a subscriber: keep the callback object alive while it is in the list and
// until any running notification has ended; remove it before destroying it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace Velmor {
namespace OS {

template <typename Signature>
class ListenerList;

template <typename... Args>
class ListenerList<void(Args...)> {
public:
    using Callback = std::function<void(Args...)>;

    ListenerList() = default;
    // Subscriptions belong to one list: a copy starts empty rather than sharing pointers
    // whose subscribers only know about the original.
    ListenerList(const ListenerList&) {}
    ListenerList& operator=(const ListenerList&) { return *this; }

    // Appends the pointer unless it is already there. A null pointer is ignored: there is
    // nothing to call.
    void add(Callback* callback) {
        if (callback == nullptr) return;
        if (std::find(callbacks_.begin(), callbacks_.end(), callback) == callbacks_.end())
            callbacks_.push_back(callback);
    }

    // Removes the first entry equal to the pointer; an absent pointer changes nothing.
    void remove(Callback* callback) {
        auto it = std::find(callbacks_.begin(), callbacks_.end(), callback);
        if (it != callbacks_.end()) callbacks_.erase(it);
    }

    // Calls every callback subscribed when the notification starts, in subscription order.
    // Works on a snapshot: callbacks added meanwhile wait for the next notification, and
    // removing one meanwhile does not shorten this one. An exception from a callback ends
    // the notification and reaches the caller; an empty callback throws bad_function_call.
    //
    // After the snapshot is taken nothing touches `this` again, so a callback may destroy
    // the list's owner. Small lists (the usual case) snapshot on the stack: notifying
    // allocates nothing then.
    void notify(Args... args) const {
        const std::size_t n = callbacks_.size();
        if (n == 0) return;
        if (n <= kInlineSnapshot) {
            Callback* snapshot[kInlineSnapshot];
            std::copy(callbacks_.begin(), callbacks_.end(), snapshot);
            for (std::size_t i = 0; i < n; ++i) (*snapshot[i])(args...);
            return;
        }
        const std::vector<Callback*> snapshot(callbacks_);
        for (Callback* cb : snapshot) (*cb)(args...);
    }

    bool contains(Callback* callback) const {
        return std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end();
    }
    int size() const { return static_cast<int>(callbacks_.size()); }
    bool empty() const { return callbacks_.empty(); }
    // Drops every subscription (owners do this while they are torn down).
    void clear() { callbacks_.clear(); }

private:
    static constexpr std::size_t kInlineSnapshot = 8;
    std::vector<Callback*> callbacks_;
};

}  // namespace OS
}  // namespace Velmor
