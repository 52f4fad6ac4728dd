/*
 * Routes one namespace's events between registered listeners and a send callback. Incoming events
 * find their listener by name under mutex_ and run it after unlocking; outgoing ones are encoded
 * first, then handed to send_ under that same lock. Text listeners have their own map, so one name
 * can hold both kinds. detach() empties both maps and drops send_, after which emit() sends
 * nothing.
 */
#include "platform/sio/sio_socket.h"

#include "platform/sio/sio_packet.h"

namespace sio {

const message::ptr& event::get_message() const {
    // Static, so the reference returned for an event without arguments stays valid.
    static const message::ptr none;
    return messages_.empty() ? none : messages_[0];
}

socket::socket(std::string nsp, sender send) : nsp_(std::move(nsp)), send_(std::move(send)) {}

socket::~socket() = default;

void socket::on(const std::string& event_name, const event_listener& listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (listener)
        listeners_[event_name] = std::make_shared<const event_listener>(listener);
    else
        listeners_.erase(event_name);
}

void socket::on_text(const std::string& event_name, const text_listener& listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (listener)
        textListeners_[event_name] = std::make_shared<const text_listener>(listener);
    else
        textListeners_.erase(event_name);
}

void socket::off(const std::string& event_name) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(event_name);
    textListeners_.erase(event_name);
}

void socket::off_all() {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.clear();
    textListeners_.clear();
}

void socket::emit(const std::string& name, const message::list& args) {
    // Encoded on the caller's thread so the network thread only writes.
    std::string frame = detail::encode_event(nsp_, name, args);
    // Sending only queues the frame, so holding the lock here is brief; it keeps detach()
    // from returning while an emit is still reaching the client.
    std::lock_guard<std::mutex> lock(mutex_);
    // An event that could not be encoded arrives here as an empty frame. send_ runs with mutex_
    // held, so it must not call back into this socket.
    if (send_) send_(std::move(frame), name);
}

void socket::dispatch(event& ev) {
    std::shared_ptr<const event_listener> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = listeners_.find(ev.get_name());
        if (it == listeners_.end()) return;
        // The copied pointer keeps the listener alive after unlocking, so it can call on(), off()
        // or emit() without deadlock, even to replace itself.
        listener = it->second;
    }
    (*listener)(ev);
}

bool socket::dispatch_text(const std::string& name, std::string& text) {
    std::shared_ptr<const text_listener> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = textListeners_.find(name);
        if (it == textListeners_.end()) return false;
        listener = it->second;
    }
    (*listener)(text);
    return true;
}

bool socket::has_text_listeners() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !textListeners_.empty();
}

void socket::detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.clear();
    textListeners_.clear();
    send_ = nullptr;
}

}  // namespace sio
