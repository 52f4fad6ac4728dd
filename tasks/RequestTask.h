#pragma once
// The frame of every task that sends one account-bound REST request: the run step builds
// the url and the request and sends it; the reply or the failure comes back on the UI
// thread and ends the task (succeeded, failed, or cancelled when a cancel was asked).
//
// - A task without an account, or whose url cannot be built, fails at once: it must not
//   stay running and block its class under the duplicate rules.
// - A cancel ends the task at once; the exchange on the wire is not aborted, but its result
//   is no longer delivered, and a reply can never give the task a second end.
// - A task destroyed while its request is in flight takes its callbacks out first.
//
// Threading: UI thread only; only the request's exchange runs on a pool thread.

#include <exception>
#include <memory>

#include "core/Exception.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/Url.h"
#include "tasks/AccountTask.h"

namespace Velmor {
namespace TASK {

template <typename Request>
class RequestTask : public AccountTask {
public:
    using Response = typename Request::ResponseType;

    ~RequestTask() override { detach(); }

    // The last reply; empty until one arrived.
    const std::shared_ptr<Response>& getResponse() const { return response_; }

protected:
    explicit RequestTask(std::shared_ptr<NData::Account> account) : AccountTask(std::move(account)) {
        successCallback_ = [this](const Request&, const std::shared_ptr<Response>& r) { delivered(r); };
        failureCallback_ = [this](const Request&, const std::shared_ptr<OS::Exception>& e) { failedWith(e); };
    }

    // The url of the one request. May throw (a site the site table does not hold): the task
    // then fails.
    virtual std::shared_ptr<API::Url> makeUrl() = 0;
    // A reply arrived while the task runs: end the task.
    virtual void onResponse(const std::shared_ptr<Response>& response) = 0;
    // The request failed (transport, HTTP status, unreadable reply) while the task runs.
    virtual void onError(const std::shared_ptr<OS::Exception>& e) { fail(e); }

    void run() override {
        VELMOR_DCHECK_UI_THREAD();
        if (!getAccount()) {
            fail(std::make_shared<OS::Exception>());
            return;
        }
        std::shared_ptr<API::Url> url;
        try {
            url = makeUrl();
        } catch (const OS::Exception&) {
        } catch (const std::exception&) {
        }
        if (!url) {
            fail(std::make_shared<OS::Exception>());
            return;
        }
        auto* request = new Request(getAccount());
        request->successListeners.add(&successCallback_);
        request->failureListeners.add(&failureCallback_);
        request_ = request;
        request->execute(std::move(url));
    }

    void onCancel() override {
        detach();
        completeCancel();
    }

private:
    bool running() const {
        return getState() == OS::TASK_RUNNING || getState() == OS::TASK_CANCELLING;
    }

    void delivered(const std::shared_ptr<Response>& response) {
        request_ = nullptr;
        if (!running()) return;
        response_ = response;
        onResponse(response);
    }

    void failedWith(const std::shared_ptr<OS::Exception>& e) {
        request_ = nullptr;
        if (!running()) return;
        onError(e ? e : std::make_shared<OS::Exception>());
    }

    // Stops the delivery of the request in flight to this task.
    void detach() {
        if (!request_) return;
        request_->successListeners.remove(&successCallback_);
        request_->failureListeners.remove(&failureCallback_);
        request_->cancel();
        request_ = nullptr;
    }

    Request* request_ = nullptr;  // owned by itself; cleared when it delivers
    std::shared_ptr<Response> response_;
    typename Request::SuccessCallback successCallback_;
    typename Request::FailureCallback failureCallback_;
};

}  // namespace TASK
}  // namespace Velmor
