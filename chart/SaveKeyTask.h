#pragma once
// Writes one template text into the key store on the serial executor, so the UI thread
// never waits for the database. At most one runs at a time: the task manager drops a new
// SaveKeyTask while one is held (isDuplicateOf), and the template store keeps what changed
// meanwhile and saves it when the running one has ended.
//
// Ends succeeded when the key store kept the text, failed (with Exception) when it did not
// (the store says why and keeps the previous text), cancelled when a cancel was asked while
// the write ran; the write itself is never undone.
//
// Threading: the task on the UI thread; its background step on the serial executor touches
// only its own copy of key and text, and the key store.

#include <memory>
#include <string>

#include "core/AbstractAsyncTask.h"
#include "core/Task.h"

namespace Velmor {
namespace Chart {

class TemplateWriter;

class SaveKeyTask : public OS::Task {
    VELMOR_CLASS_ID(SaveKeyTask, OS::Task)
public:
    SaveKeyTask(std::string key, std::string value, std::shared_ptr<TemplateWriter> writer);
    ~SaveKeyTask() override;

    // Any other SaveKeyTask (a class test).
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

    const std::string& getKey() const { return key; }
    const std::string& getValue() const { return value; }

    class InnerTask : public OS::AbstractAsyncTask<int, int, int> {
    public:
        explicit InnerTask(SaveKeyTask* owner);

    protected:
        int doInBackground(const int& param) override;
        void onPostExecute(const int& result) override;
        void onCancelled(const int& result) override;

    private:
        // The owner outlives its job: the task manager holds it until the job has ended it.
        SaveKeyTask* owner_;
        const std::string key_;
        const std::string value_;
        const std::shared_ptr<TemplateWriter> writer_;
    };

protected:
    // Throws Exception when the job was made already; otherwise hands it to the executor.
    void run() override;
    // The write cannot be stopped: the task ends as cancelled when it has returned.
    void onCancel() override {}

private:
    void onWritten(bool ok);

    std::string key;
    std::string value;
    InnerTask* innerTask = nullptr;  // owns itself once executed
    std::shared_ptr<TemplateWriter> writer_;
};

}  // namespace Chart
}  // namespace Velmor
