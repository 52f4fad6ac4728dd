#pragma once
// One push channel's consumer: it knows the model key the channel feeds and the channel's
// name, whether its connection is to keep the channel subscribed, and how to take one pushed
// payload (onEvent). The connection that holds it subscribes to its listeners and sends
// "addPushType" or "removePushType" whenever the flag changes.
//
// Keys: the first prefix is the site code; the second the coin key (market channels) or the
// account key (account channels); the last the full key of the model object fed.
//
// Threading: onEvent runs on the connection's network thread; everything else (the flag, the
// listeners, onChannelSubscribed) on the UI thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ListenerList.h"
#include "core/NamePath.h"
#include "core/Object.h"

namespace Velmor {
namespace SIO {

class SioEventHandler : public OS::Object, public std::enable_shared_from_this<SioEventHandler> {
    VELMOR_CLASS_ID(SioEventHandler, OS::Object)
public:
    using Listeners = OS::ListenerList<void(SioEventHandler&)>;

    SioEventHandler(const std::string& key, const std::string& channel, bool subscribed);
    ~SioEventHandler() override = default;
    SioEventHandler(const SioEventHandler&) = delete;
    SioEventHandler& operator=(const SioEventHandler&) = delete;

    // One pushed payload ("data" of an element whose "type" is this channel), valid only for
    // the call. Network thread.
    virtual void onEvent(const rapidjson::Value& payload) = 0;

    const NData::NamePath& getKey() const { return key_; }
    const std::string& getFullKey() const { return key_.getFullName(); }
    const std::string& getChannel() const { return channel_; }

    bool isSubscribed() const { return subscribed_; }
    // Sets the flag and tells the listeners, only when the value changes; answers whether it
    // changed. UI thread.
    bool setSubscribed(bool subscribed);

    // The connection has just asked the server for this channel (a subscription, or a
    // resubscription after the connection opened again): whatever the server sent before is
    // of an earlier stream. UI thread. Handlers that keep state of the stream look at
    // getSubscriptionCount() on their network thread.
    void onChannelSubscribed();
    uint32_t getSubscriptionCount() const { return subscriptions_.load(std::memory_order_acquire); }
    // When that last happened, on the loop clock (ms; any thread).
    uint64_t getLastSubscribedAt() const { return subscribedAt_.load(std::memory_order_acquire); }

    // Payloads that could not be used (UI thread; for diagnostics and tests).
    int getDroppedCount() const { return dropped_; }

    // Notified with the handler whenever the subscribed flag changes.
    Listeners listeners;

protected:
    void countDropped() { ++dropped_; }

private:
    const NData::NamePath key_;
    const std::string channel_;
    bool subscribed_;
    std::atomic<uint32_t> subscriptions_{0};
    std::atomic<uint64_t> subscribedAt_{0};
    int dropped_ = 0;
};

}  // namespace SIO
}  // namespace Velmor
