#pragma once
// Signals between chart objects (an area's measuring, a button's click, the running mode):
// connections are called in the order they were made, and a receiver that is destroyed is
// disconnected from every signal on its own, so no signal calls into a dead object.
//
//   class CPanel : public SignalReceiver { void onClick(CButton*); };
//   button.clicked.connect(&panel, [&panel](CButton* b) { panel.onClick(b); });
//
// Threading: UI thread only (chart objects live there), so nothing is locked.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Velmor {
namespace Chart {

class SignalBase;

// Derive from this to be disconnected automatically when destroyed.
class SignalReceiver {
public:
    SignalReceiver() = default;
    SignalReceiver(const SignalReceiver&) {}
    SignalReceiver& operator=(const SignalReceiver&) { return *this; }
    virtual ~SignalReceiver();

private:
    friend class SignalBase;
    std::vector<SignalBase*> signals_;
};

class SignalBase {
public:
    virtual ~SignalBase();
    // Drops every connection of the receiver.
    virtual void disconnect(SignalReceiver* receiver) = 0;

protected:
    void attach(SignalReceiver* r) {
        if (r && std::find(r->signals_.begin(), r->signals_.end(), this) == r->signals_.end())
            r->signals_.push_back(this);
    }
    void detach(SignalReceiver* r) {
        if (r) r->signals_.erase(std::remove(r->signals_.begin(), r->signals_.end(), this), r->signals_.end());
    }
    friend class SignalReceiver;
};

inline SignalReceiver::~SignalReceiver() {
    const std::vector<SignalBase*> signals = std::move(signals_);
    for (SignalBase* s : signals) s->disconnect(this);
}

inline SignalBase::~SignalBase() = default;

template <typename... Args>
class Signal : public SignalBase {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() override {
        for (auto& c : connections_) detach(c.receiver);
    }

    // Appends a connection; the receiver may be null for a connection that lives as long as
    // the signal.
    void connect(SignalReceiver* receiver, std::function<void(Args...)> slot) {
        connections_.push_back({receiver, std::move(slot), nextId_++});
        attach(receiver);
    }
    void disconnect(SignalReceiver* receiver) override {
        connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                          [receiver](const Connection& c) { return c.receiver == receiver; }),
                           connections_.end());
        detach(receiver);
    }
    // Calls every connection in order; one disconnected meanwhile is skipped.
    void emit(Args... args) {
        const std::vector<Connection> snapshot = connections_;
        for (const Connection& c : snapshot)
            if (isConnected(c.id)) c.slot(args...);
    }
    int size() const { return static_cast<int>(connections_.size()); }

private:
    struct Connection {
        SignalReceiver* receiver;
        std::function<void(Args...)> slot;
        unsigned long id;
    };
    bool isConnected(unsigned long id) const {
        for (const Connection& c : connections_)
            if (c.id == id) return true;
        return false;
    }
    std::vector<Connection> connections_;
    unsigned long nextId_ = 0;
};

}  // namespace Chart
}  // namespace Velmor
