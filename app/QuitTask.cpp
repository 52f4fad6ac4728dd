#include "app/QuitTask.h"

#include <memory>

#include "platform/win32/win32.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(CloseAllSioClientsTask);

CloseAllSioClientsTask::Closers& CloseAllSioClientsTask::closers() {
    static Closers* closers = new Closers;
    return *closers;
}

void CloseAllSioClientsTask::onPrepare() {
    if (closers()) closers()(*this);
}

}  // namespace SIO
}  // namespace Velmor

VELMOR_DEFINE_CLASS_ID(PostQuitMessageTask);
VELMOR_DEFINE_CLASS_ID(QuitTask);

void PostQuitMessageTask::run() {
    ::PostQuitMessage(0);
    finish();
}

void QuitTask::onPrepare() {
    addTask(std::make_shared<Velmor::SIO::CloseAllSioClientsTask>());
    addTask(std::make_shared<PostQuitMessageTask>());
}
