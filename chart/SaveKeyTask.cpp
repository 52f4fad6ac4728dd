/*
 * Carries one write from the UI thread to the executor and back: run() starts the job, and both of
 * its endings go through onWritten(), which settles the task.
 */
#include "chart/SaveKeyTask.h"

#include "chart/TemplateWriter.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(SaveKeyTask);

SaveKeyTask::SaveKeyTask(std::string k, std::string v, std::shared_ptr<TemplateWriter> writer)
    : key(std::move(k)), value(std::move(v)), writer_(std::move(writer)) {}

SaveKeyTask::~SaveKeyTask() = default;

bool SaveKeyTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    return other && other->isInstanceOf(SaveKeyTask::classId);
}

void SaveKeyTask::run() {
    if (innerTask != nullptr) throw OS::Exception();
    innerTask = new InnerTask(this);
    // Comes before execute(), so it has been called by the time the job writes.
    writer_->begin();
    innerTask->execute(0);
}

// A cancel asked during the write wins over its result; in states other than these two the task is
// left as it is.
void SaveKeyTask::onWritten(bool ok) {
    innerTask = nullptr;
    const OS::TaskState state = getState();
    if (state == OS::TASK_CANCELLING) {
        completeCancel();
    } else if (state == OS::TASK_RUNNING) {
        if (ok)
            finish();
        else
            fail(std::make_shared<OS::Exception>());
    }
}

SaveKeyTask::InnerTask::InnerTask(SaveKeyTask* owner)
    : owner_(owner), key_(owner->key), value_(owner->value), writer_(owner->writer_) {}

int SaveKeyTask::InnerTask::doInBackground(const int&) { return writer_->writeHandedOver(key_, value_) ? 0 : 1; }

void SaveKeyTask::InnerTask::onPostExecute(const int& result) { owner_->onWritten(result == 0); }

// A cancelled job reports its result as well, so the task still gets its end.
void SaveKeyTask::InnerTask::onCancelled(const int& result) { owner_->onWritten(result == 0); }

}  // namespace Chart
}  // namespace Velmor
