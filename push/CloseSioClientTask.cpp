/*
 * Races a state listener against a delayed callback: whichever fires first drops the listener and
 * finishes the task, unless it has already ended.
 */
#include "push/CloseSioClientTask.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(CloseSioClientTask);

CloseSioClientTask::CloseSioClientTask(const std::shared_ptr<SioClient>& client, unsigned waitMs)
    : client_(client), waitMs_(waitMs) {}

void CloseSioClientTask::run() {
    const SioClientState state = client_ ? client_->getState() : SIO_CLOSED;
    if (state == SIO_NEW || state == SIO_FAILED || state == SIO_CLOSED) {
        finish();
        return;
    }
    // The time-out and the listener are both in place before close(), because a connecting client
    // reaches closed inside that call and the change would otherwise be missed.
    handler_.postDelayed([this] { onTimeout(); }, waitMs_);
    if (!stateListener_.active())
        stateListener_ = client_->stateListeners.subscribe([this](SioClient& c) { onClientStateChanged(c); });
    client_->close();
}

// Cancelling counts as waiting, so a task being cancelled still gets its finish() call.
bool CloseSioClientTask::waiting() const {
    return getState() == OS::TASK_RUNNING || getState() == OS::TASK_CANCELLING;
}

void CloseSioClientTask::onClientStateChanged(SioClient& client) {
    if (client.getState() != SIO_CLOSED) return;
    handler_.removeCallbacks();
    stateListener_.reset();
    if (waiting()) finish();
}

void CloseSioClientTask::onTimeout() {
    stateListener_.reset();
    if (waiting()) finish();
}

}  // namespace SIO
}  // namespace Velmor
