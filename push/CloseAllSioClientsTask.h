#pragma once
// Closes every push connection as the program quits: one CloseSioClientTask per site
// connection, then one per account connection, all running together; the group ends when
// the last of them has.
//
// Threading: UI thread only, like every task.

#include "core/TaskGroup.h"

namespace Velmor {
namespace SIO {

class CloseAllSioClientsTask : public OS::TaskGroup {
    VELMOR_CLASS_ID(CloseAllSioClientsTask, OS::TaskGroup)
public:
    CloseAllSioClientsTask() = default;

protected:
    void onPrepare() override;
};

}  // namespace SIO
}  // namespace Velmor
