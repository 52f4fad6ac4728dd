#include "push/SioEventHandler.h"

#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(SioEventHandler);

SioEventHandler::SioEventHandler(const std::string& key, const std::string& channel, bool subscribed)
    : key_(key), channel_(channel), subscribed_(subscribed) {}

void SioEventHandler::onChannelSubscribed() {
    subscribedAt_.store(Platform::MessageLoopClock::now(), std::memory_order_release);
    subscriptions_.fetch_add(1, std::memory_order_acq_rel);
}

bool SioEventHandler::setSubscribed(bool subscribed) {
    VELMOR_DCHECK_UI_THREAD();
    if (subscribed_ == subscribed) return false;
    subscribed_ = subscribed;
    listeners.notify(*this);
    return true;
}

}  // namespace SIO
}  // namespace Velmor
