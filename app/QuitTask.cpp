#include "app/QuitTask.h"

#include <memory>

#include "core/NoDestructor.h"
#include "platform/win32/win32.h"
#include "push/CloseAllSioClientsTask.h"

VELMOR_DEFINE_CLASS_ID(PostQuitMessageTask);
VELMOR_DEFINE_CLASS_ID(QuitTask);

void PostQuitMessageTask::run() {
    ::PostQuitMessage(0);
    finish();
}

QuitTask::CloseStep& QuitTask::closeStep() {
    // Never destroyed: a quit may still be under way while the process exits.
    static Velmor::OS::NoDestructor<CloseStep> step(
        [] { return std::make_shared<Velmor::SIO::CloseAllSioClientsTask>(); });
    return *step;
}

void QuitTask::onPrepare() {
    addTask(closeStep()());
    addTask(std::make_shared<PostQuitMessageTask>());
}
