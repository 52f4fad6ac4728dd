#pragma once
// A socket.io namespace on a client's connection: the events it listens for and the events it
// emits. The client owns its default socket; callers keep socket::ptr.
//
// Threading: on, off and emit may be called from any thread at any time, also from inside an
// event listener. Event listeners run on the owning client's network thread, one at a time.
// Emits are queued to the network thread in the order they were made and sent while the
// namespace is connected; an emit made while it is not connected is dropped (the program
// announces itself and subscribes again on every open). Once the client is destroyed,
// emits are dropped and no listener runs again.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sio/sio_message.h"

namespace sio {

namespace detail {
class client_impl;
}

// One received event: its name and its arguments.
class event {
public:
    event(const std::string& nsp, std::string name, message::list messages)
        : nsp_(nsp), name_(std::move(name)), messages_(std::move(messages)) {}

    const std::string& get_nsp() const { return nsp_; }
    const std::string& get_name() const { return name_; }
    // The first argument, or null when the event has none.
    const message::ptr& get_message() const;
    const message::list& get_messages() const { return messages_; }
    // This client never asks the server to acknowledge, nor answers the server's requests.
    bool need_ack() const { return false; }

private:
    std::string nsp_;
    std::string name_;
    message::list messages_;
};

class socket {
public:
    typedef std::shared_ptr<socket> ptr;
    typedef std::function<void(event& ev)> event_listener;
    // The one argument of an event that carries a text, in a buffer the listener may change
    // (to parse it in place) until it returns.
    typedef std::function<void(std::string& text)> text_listener;

    ~socket();
    socket(const socket&) = delete;
    socket& operator=(const socket&) = delete;

    // Listens for event_name; a second call for the same name replaces the listener.
    void on(const std::string& event_name, const event_listener& listener);
    // Listens for event_name carrying one text argument: the frame's text reaches the listener
    // without a message being built for it (the data of a push stream, parsed once). An
    // event of that name with other arguments still goes to the event listener, if any.
    void on_text(const std::string& event_name, const text_listener& listener);
    void off(const std::string& event_name);
    void off_all();

    // Sends an event without acknowledgement. An event that cannot be encoded (text that is
    // not valid UTF-8, or values nested more deeply than the client accepts from servers)
    // is dropped and noted in the client's last_error().
    void emit(const std::string& name, const message::list& args = nullptr);

    const std::string& get_namespace() const { return nsp_; }

private:
    friend class detail::client_impl;
    typedef std::function<void(std::string&& frame, const std::string& eventName)> sender;

    socket(std::string nsp, sender send);

    // Network thread: runs the listener of the event's name, if any.
    void dispatch(event& ev);
    // Network thread: runs the text listener of the name; false when there is none.
    bool dispatch_text(const std::string& name, std::string& text);
    bool has_text_listeners() const;
    // Cuts the link to the client: later emits are dropped, no listener runs again.
    void detach();

    const std::string nsp_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const event_listener>> listeners_;
    std::map<std::string, std::shared_ptr<const text_listener>> textListeners_;
    sender send_;
};

}  // namespace sio
