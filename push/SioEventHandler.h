#pragma once
// One push channel's consumer: it knows the model key the channel feeds and the channel's
// name, whether its connection is to keep the channel subscribed, and how to take one pushed
// payload (onEvent). The connection that holds it subscribes to its listeners and sends
// "addPushType" or "removePushType" whenever the flag changes.
//
// Keys: the first prefix is the site code; the second the coin key (market channels) or the
// account key (account channels); the last the full key of the model object fed.
//
// Hand-over: what a payload decodes to crosses to the UI thread through the connection's
// inbox (PushInbox), either as the channel's newest value (market data: a newer ticker or
// depth replaces one the UI thread has not taken yet) or in full (account data: every order
// and balance change, in order). A handler not registered with a connection has an inbox of
// its own.
//
// Deliveries go to the PushTargets the handler was made with (shared, never changed once
// handed over), so a handler can never deliver into targets that are gone.
//
// Threading: onEvent runs on the connection's network thread; everything else (the flag, the
// listeners, onChannelSubscribed, the deliveries) on the UI thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ListenerList.h"
#include "core/NamePath.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {
class DepthLevelCapture;
struct DepthForm;
}  // namespace NData

namespace SIO {

class PushInbox;
class PushTargets;

// How a channel's decoded values reach the UI thread.
enum class HandOver {
    Newest,  // only the newest value not yet taken (the value holds all the model needs)
    Every,   // every value, in the order decoded (never coalesced away)
};

class SioEventHandler : public OS::Object, public std::enable_shared_from_this<SioEventHandler> {
    VELMOR_CLASS_ID(SioEventHandler, OS::Object)
public:
    using Listeners = OS::ListenerList<void(SioEventHandler&)>;

    // targets must not be empty (OS::Exception).
    SioEventHandler(const std::string& key, const std::string& channel, bool subscribed,
                    std::shared_ptr<const PushTargets> targets);
    ~SioEventHandler() override;
    SioEventHandler(const SioEventHandler&) = delete;
    SioEventHandler& operator=(const SioEventHandler&) = delete;

    // One pushed payload ("data" of an element whose "type" is this channel), valid only for
    // the call. Network thread.
    virtual void onEvent(const rapidjson::Value& payload) = 0;
    // How this channel's payloads write depth levels, for a connection that reads them
    // straight from the pushed text; nullptr for a channel without depth. Any thread: it
    // never changes.
    virtual const NData::DepthForm* depthForm() const { return nullptr; }
    // A payload whose depth sides were read from the text into `sides` (a side read there
    // stands as an empty array in the payload). Called only when depthForm() is not null;
    // the handler may take the sides' levels. Network thread.
    virtual void onDepthEvent(const rapidjson::Value& payload, NData::DepthLevelCapture& sides) = 0;

    const NData::NamePath& getKey() const { return key_; }
    const std::string& getFullKey() const { return key_.getFullName(); }
    const std::string& getChannel() const { return channel_; }
    // Where the deliveries go (any thread: constant).
    const PushTargets& targets() const { return *targets_; }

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

    // The channel carries another instrument from now on (a delivery moved another contract
    // under the period it names): what it carried so far is of the one before. Its values not
    // yet delivered are dropped, and a handler that keeps data of the stream drops it before it
    // decodes the next payload (ChannelHandler). UI thread.
    void forgetStream() { generation_.fetch_add(1, std::memory_order_acq_rel); }
    // Counts forgetStream calls (any thread).
    uint32_t getStreamGeneration() const { return generation_.load(std::memory_order_acquire); }

    // Payloads that could not be used (any thread; for diagnostics and tests).
    int getDroppedCount() const { return dropped_.load(std::memory_order_relaxed); }

    // The inbox this handler hands its values to: its connection's once registered. UI
    // thread, before the connection routes anything to the handler.
    void attachInbox(std::shared_ptr<PushInbox> inbox);
    const std::shared_ptr<PushInbox>& getInbox() const { return inbox_; }

    // Notified with the handler whenever the subscribed flag changes.
    Listeners listeners;

protected:
    // Network thread: hands a decoded value (empty included) to the UI thread; `generation` is
    // the stream generation read before the payload was decoded. A value of a generation that
    // has been forgotten by the time the UI thread takes it is dropped there.
    void handOver(std::shared_ptr<void> value, HandOver mode, uint32_t generation);
    void countDropped() { dropped_.fetch_add(1, std::memory_order_relaxed); }
    // UI thread: one value handed over.
    virtual void deliverHandedOver(const std::shared_ptr<void>& value) = 0;

private:
    friend class PushInbox;

    const NData::NamePath key_;
    const std::string channel_;
    const std::shared_ptr<const PushTargets> targets_;
    bool subscribed_;
    std::atomic<uint32_t> subscriptions_{0};
    std::atomic<uint64_t> subscribedAt_{0};
    std::atomic<uint32_t> generation_{0};
    std::atomic<int> dropped_{0};
    std::shared_ptr<PushInbox> inbox_;
    // Where this handler's newest value waits in its inbox; guarded by the inbox's lock.
    uint64_t stagedBatch_ = 0;
    size_t stagedIndex_ = 0;
};

}  // namespace SIO
}  // namespace Velmor
