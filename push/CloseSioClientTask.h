#pragma once
// Closes one push connection and waits for the close to be confirmed, at most 5000 ms (or
// the wait it is given: the quit's is short). A connection that is new, failed or closed ends
// the task at once without being touched; a connecting one is closed at once (so the task
// ends inside run); an open one ends the task when its close is confirmed or when the time is
// up, whichever comes first. The task never fails; a cancel requested meanwhile ends it as
// cancelled. A confirmation or a time-out that comes after the task ended (say it was
// cancelled) is ignored.
//
// Threading: UI thread only, like every task; the time-out runs on the task's own Handler.

#include <memory>
#include <string>

#include "core/Handler.h"
#include "core/ListenerList.h"
#include "core/Task.h"
#include "push/SioClient.h"

namespace Velmor {
namespace SIO {

class CloseSioClientTask : public OS::Task {
    VELMOR_CLASS_ID(CloseSioClientTask, OS::Task)
public:
    static constexpr unsigned kCloseTimeoutMs = 5000;

    // waitMs: how long an open connection's close may take to be confirmed.
    explicit CloseSioClientTask(const std::shared_ptr<SioClient>& client, unsigned waitMs = kCloseTimeoutMs);
    // The form the quit sequence uses; the key text is not used.
    CloseSioClientTask(const std::string& key, const std::shared_ptr<SioClient>& client,
                       unsigned waitMs = kCloseTimeoutMs)
        : CloseSioClientTask(client, waitMs) {}

    const std::shared_ptr<SioClient>& getClient() const { return client_; }

protected:
    void run() override;

private:
    void onClientStateChanged(SioClient& client);
    void onTimeout();
    bool waiting() const;

    OS::Handler handler_;
    std::shared_ptr<SioClient> client_;
    const unsigned waitMs_;
    OS::Subscription stateListener_;
};

}  // namespace SIO
}  // namespace Velmor
