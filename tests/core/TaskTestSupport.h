#pragma once
// Test doubles shared by the task suites: a task whose run and cancel steps are scripted,
// and a recorder of every notification a task sends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/Task.h"

namespace TaskTesting {

using Velmor::OS::Exception;
using Velmor::OS::Task;
using Velmor::OS::TaskState;

class ProbeTask : public Task {
    VELMOR_CLASS_ID(ProbeTask, Task)
public:
    enum class OnRun { Nothing, Finish, Fail };

    OnRun onRun = OnRun::Nothing;
    bool cancelCompletes = true;  // whether onCancel ends the task at once
    int prepares = 0;
    int runs = 0;
    int cancelRequests = 0;
    std::function<void(ProbeTask&)> prepareHook;

    void doFinish() { finish(); }
    void doFail(std::shared_ptr<Exception> e = std::make_shared<Exception>()) { fail(std::move(e)); }
    void doSetState(TaskState s) { setState(s); }
    void doSetStateNumber(int s) { setState(s); }
    void doCompleteCancel() { completeCancel(); }

protected:
    void onPrepare() override {
        ++prepares;
        if (prepareHook) prepareHook(*this);
    }
    void run() override {
        ++runs;
        if (onRun == OnRun::Finish) finish();
        if (onRun == OnRun::Fail) fail(std::make_shared<Exception>());
    }
    void onCancel() override {
        ++cancelRequests;
        if (cancelCompletes) completeCancel();
    }
};

// Records "state:N", "succeeded", "failed" and "cancelled" in the order they arrive.
class Recorder {
public:
    explicit Recorder(Task& task)
        : onState_(task.stateChanged.subscribe([this](const Task& t) {
              events.push_back("state:" + std::to_string(static_cast<int>(t.getState())));
          })),
          onSucceeded_(task.succeeded.subscribe([this](const Task&) { events.push_back("succeeded"); })),
          onFailed_(task.failed.subscribe([this](const Task&) { events.push_back("failed"); })),
          onCancelled_(task.cancelled.subscribe([this](const Task&) { events.push_back("cancelled"); })) {}

    std::vector<std::string> events;

private:
    Velmor::OS::Subscription onState_;
    Velmor::OS::Subscription onSucceeded_;
    Velmor::OS::Subscription onFailed_;
    Velmor::OS::Subscription onCancelled_;
};

// Brings a fresh probe into `state` by the public road, then clears its counters.
inline void putInState(ProbeTask& t, TaskState state) {
    using namespace Velmor::OS;
    switch (state) {
        case TASK_CREATED:
            break;
        case TASK_RUNNING:
            t.start();
            break;
        case TASK_SUCCEEDED:
            t.start();
            t.doFinish();
            break;
        case TASK_FAILED:
            t.start();
            t.doFail();
            break;
        case TASK_CANCELLING:
            t.cancelCompletes = false;
            t.start();
            t.cancel();
            t.cancelCompletes = true;
            break;
        case TASK_CANCELLED:
            t.cancel();
            break;
    }
    t.prepares = t.runs = t.cancelRequests = 0;
}

}  // namespace TaskTesting
