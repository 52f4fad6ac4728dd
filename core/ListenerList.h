#pragma once
// The program's change signal. Owners notify; subscribers put a pointer to a callback
// object they own into the list and take it out again, or hold a Subscription that does
// both for them. The list never owns or copies the callbacks added by pointer.
//
// Threading: a listener list belongs to the UI thread; it takes no lock. Debug builds check
// the thread on every add, remove and non-empty notification.
//
// Contract of a subscriber by pointer: keep the callback object alive while it is in the
// list; remove it before destroying it. A callback removed while a notification runs is not
// called by that notification any more, so a subscriber deleted by an earlier callback of
// the same notification is never reached. A Subscription keeps this contract by itself.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace OS {

// A subscription that ends when it is destroyed or reset. It owns its callback, and it is
// harmless after the list is gone. Move-only; a default-made one subscribes to nothing.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            link_ = std::move(other.link_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Unsubscribes now. A notification that is running does not call it any more.
    void reset() { link_.reset(); }
    bool active() const { return link_ != nullptr; }

    // What a list hands out: removes the callback from the list (if the list still exists)
    // when destroyed.
    struct Link {
        virtual ~Link() = default;
    };
    explicit Subscription(std::unique_ptr<Link> link) : link_(std::move(link)) {}

private:
    std::unique_ptr<Link> link_;
};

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
        VELMOR_DCHECK_UI_THREAD();
        if (callback == nullptr) return;
        State& s = state();
        if (!s.contains(callback)) s.callbacks.push_back(callback);
    }

    // Removes the first entry equal to the pointer; an absent pointer changes nothing.
    void remove(Callback* callback) {
        VELMOR_DCHECK_UI_THREAD();
        if (state_) state_->remove(callback);
    }

    // Subscribes a callback owned by the returned Subscription; it stays subscribed until the
    // Subscription is destroyed or reset.
    Subscription subscribe(Callback callback) {
        VELMOR_DCHECK_UI_THREAD();
        auto link = std::make_unique<OwnedLink>(state_ptr(), std::move(callback));
        state_->callbacks.push_back(link->callback.get());
        return Subscription(std::move(link));
    }

    // Calls every callback subscribed when the notification starts, in subscription order,
    // unless it was removed meanwhile. Callbacks added meanwhile wait for the next
    // notification. An exception from a callback ends the notification and reaches the
    // caller; an empty callback throws bad_function_call.
    //
    // A callback may destroy the list's owner: the notification keeps the list's state
    // alive and goes on over its snapshot. Small lists (the usual case) snapshot on the
    // stack: notifying allocates nothing then.
    void notify(Args... args) const {
        if (!state_ || state_->callbacks.empty()) return;
        VELMOR_DCHECK_UI_THREAD();
        const std::shared_ptr<State> keep = state_;
        Notifying running(*keep);
        const std::size_t n = keep->callbacks.size();
        if (n <= kInlineSnapshot) {
            Callback* snapshot[kInlineSnapshot];
            std::copy(keep->callbacks.begin(), keep->callbacks.end(), snapshot);
            for (std::size_t i = 0; i < n; ++i)
                if (keep->contains(snapshot[i])) (*snapshot[i])(args...);
            return;
        }
        const std::vector<Callback*> snapshot(keep->callbacks);
        for (Callback* cb : snapshot)
            if (keep->contains(cb)) (*cb)(args...);
    }

    bool contains(Callback* callback) const { return state_ && state_->contains(callback); }
    int size() const { return state_ ? static_cast<int>(state_->callbacks.size()) : 0; }
    bool empty() const { return size() == 0; }
    // Drops every subscription (owners do this while they are torn down). Subscriptions made
    // with subscribe() stay harmless.
    void clear() {
        VELMOR_DCHECK_UI_THREAD();
        if (state_) state_->callbacks.clear();
    }

private:
    static constexpr std::size_t kInlineSnapshot = 8;

    // Shared with running notifications and with Subscriptions (weakly), so that neither
    // reaches a destroyed list.
    struct State {
        std::vector<Callback*> callbacks;
        int notifying = 0;
        // Callbacks of Subscriptions ended during a notification: one of them may be the
        // callback that is running, so they are freed when the outermost notification ends.
        std::vector<std::unique_ptr<Callback>> retired;

        bool contains(Callback* cb) const {
            return std::find(callbacks.begin(), callbacks.end(), cb) != callbacks.end();
        }
        void remove(Callback* cb) {
            auto it = std::find(callbacks.begin(), callbacks.end(), cb);
            if (it != callbacks.end()) callbacks.erase(it);
        }
    };

    struct Notifying {
        explicit Notifying(State& s) : state(s) { ++state.notifying; }
        ~Notifying() {
            if (--state.notifying == 0) state.retired.clear();
        }
        State& state;
    };

    struct OwnedLink : Subscription::Link {
        OwnedLink(const std::shared_ptr<State>& s, Callback cb)
            : state(s), callback(std::make_unique<Callback>(std::move(cb))) {}
        ~OwnedLink() override {
            const std::shared_ptr<State> s = state.lock();
            if (!s) return;
            VELMOR_DCHECK_UI_THREAD();
            s->remove(callback.get());
            if (s->notifying > 0) s->retired.push_back(std::move(callback));
        }
        std::weak_ptr<State> state;
        std::unique_ptr<Callback> callback;
    };

    State& state() { return *state_ptr(); }
    const std::shared_ptr<State>& state_ptr() {
        if (!state_) state_ = std::make_shared<State>();
        return state_;
    }

    // Made at the first subscription, so that lists nobody listens to cost nothing.
    std::shared_ptr<State> state_;
};

}  // namespace OS
}  // namespace Velmor
