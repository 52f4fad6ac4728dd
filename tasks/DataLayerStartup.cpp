#include "tasks/DataLayerStartup.h"

#include "push/PushServices.h"
#include "tasks/PushDeliveries.h"

namespace Velmor {
namespace TASK {

void connectDataLayerServices() {
    SIO::installPushServices();
    installPushDeliveries();
}

}  // namespace TASK
}  // namespace Velmor
