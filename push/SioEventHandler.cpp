/*
 * Carries the shared state of a push channel: the subscribed flag, the subscription count and
 * time, and the inbox that takes decoded values to the UI thread. handOver puts into whichever
 * inbox is attached at that moment, so the connection's inbox has to be in place before payloads
 * arrive.
 */
#include "push/SioEventHandler.h"

#include "core/Exception.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/ThreadCheck.h"
#include "push/PushInbox.h"
#include "push/PushTargets.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(SioEventHandler);

SioEventHandler::SioEventHandler(const std::string& key, const std::string& channel, bool subscribed,
                                 std::shared_ptr<const PushTargets> targets)
    : key_(key),
      channel_(channel),
      targets_(std::move(targets)),
      subscribed_(subscribed),
      inbox_(std::make_shared<PushInbox>()) {
    if (!targets_) throw OS::Exception();
}

SioEventHandler::~SioEventHandler() = default;

void SioEventHandler::onChannelSubscribed() {
    // The time is stored before the count goes up, so a network thread that sees the new count
    // also sees its time.
    subscribedAt_.store(Platform::MessageLoopClock::now(), std::memory_order_release);
    subscriptions_.fetch_add(1, std::memory_order_acq_rel);
}

bool SioEventHandler::setSubscribed(bool subscribed) {
    VELMOR_DCHECK_UI_THREAD();
    if (subscribed_ == subscribed) return false;
    subscribed_ = subscribed;
    // The flag is already set here, so listeners can read isSubscribed().
    listeners.notify(*this);
    return true;
}

void SioEventHandler::attachInbox(std::shared_ptr<PushInbox> inbox) {
    VELMOR_DCHECK_UI_THREAD();
    // An empty pointer keeps the present inbox, so inbox_ is never null for handOver.
    if (inbox) inbox_ = std::move(inbox);
}

void SioEventHandler::handOver(std::shared_ptr<void> value, HandOver mode, uint32_t generation) {
    try {
        inbox_->put(*this, std::move(value), mode, generation);
    } catch (...) {
        // Nothing could carry the value (no memory for the entry or the post): it is lost,
        // as a payload that does not decode is.
        countDropped();
    }
}

}  // namespace SIO
}  // namespace Velmor
