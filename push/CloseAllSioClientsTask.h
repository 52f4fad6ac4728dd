#pragma once
// Closes every push connection as the program quits: one CloseSioClientTask per site
// connection, then one per account connection, all running together; the group ends when
// the last of them has. A healthy exchange confirms a close in milliseconds; one that stopped
// answering with the links still open would confirm none, and the quit must not wait for it:
// the closes are given kQuitCloseWaitMs between them, and whatever is not closed by then is
// cut as the push connections are stopped after the message loop (stopPushConnections).
//
// Threading: UI thread only, like every task.

#include "core/TaskGroup.h"

namespace Velmor {
namespace SIO {

class CloseAllSioClientsTask : public OS::TaskGroup {
    VELMOR_CLASS_ID(CloseAllSioClientsTask, OS::TaskGroup)
public:
    // One wait for all the closes, since they start together: short enough that the whole
    // quit, with the stop of the connections after it, stays within a second however many
    // links hang.
    static constexpr unsigned kQuitCloseWaitMs = 250;

    CloseAllSioClientsTask() = default;

protected:
    void onPrepare() override;
};

}  // namespace SIO
}  // namespace Velmor
