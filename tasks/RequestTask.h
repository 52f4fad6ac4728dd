#pragma once
// The frame of every task that sends one account-bound REST request: the run step builds
// the url and the request and sends it; the reply or the failure comes back on the UI
// thread and ends the task (succeeded, failed, or cancelled when a cancel was asked).
//
// - A task without an account, or whose url cannot be built, fails at once: it must not
//   stay running and block its class under the duplicate rules.
// - A cancel ends the task at once; the exchange on the wire is not aborted, but its result
//   is no longer delivered, and a reply can never give the task a second end.
// - A task destroyed while its request is in flight drops the request first.
// - A request that moves money fails closed: when it ends without an answer that says how
//   the call went (no answer, a cut or unreadable one, one without an explicit outcome: the
//   request kind's descriptor decides), the task fails with the outcome-unknown text, asks
//   for a reload of what the request may have changed (reloadAfterUnknownOutcome), and
//   sends nothing again. An explicit refusal is a refusal as for any other request.
//
// Threading: UI thread only; only the request's exchange runs on a pool thread.

#include <exception>
#include <memory>
#include <type_traits>

#include "core/Exception.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/tasks/PendingRequest.h"
#include "rest/transport/Url.h"
#include "tasks/AccountTask.h"

namespace Velmor {
namespace TASK {

template <typename Request>
class RequestTask : public AccountTask {
public:
    using Response = typename Request::ResponseType;

    // The last reply; empty until one arrived.
    const std::shared_ptr<Response>& getResponse() const { return response_; }

protected:
    explicit RequestTask(std::shared_ptr<NData::Account> account) : AccountTask(std::move(account)) {}

    // The url of the one request. May throw (a site the site table does not hold), or give
    // none: the task then fails.
    virtual std::shared_ptr<API::Url> makeUrl() = 0;
    // A reply arrived while the task runs: end the task.
    virtual void onResponse(const std::shared_ptr<Response>& response) = 0;
    // The request failed (transport, HTTP status, unreadable reply) while the task runs. For
    // a kind that moves money the error text already says the outcome is unknown.
    virtual void onError(const std::shared_ptr<OS::Exception>& e) { fail(e); }
    // A request that moves money ended without a readable outcome: reload the lists and
    // figures it may have changed, so the trader sees what happened instead of a guess.
    // Called before onError.
    virtual void reloadAfterUnknownOutcome() {}
    // The url of a record that names its site, only when that is the account's own site:
    // the account's session cookies belong to it. None (the task fails, nothing is sent) for
    // a record of another site.
    template <typename Param>
    std::shared_ptr<API::Url> urlOnOwnSite(const Param& param) const {
        if (param.site != getAccount()->getFirstNamePart()) return nullptr;
        return Request::Url::create(param);
    }
    // What a kind whose reply decoder needs more than the account is made with (the coin of
    // a positions reply).
    virtual typename Request::Context requestContext() const { return typename Request::Context(); }

    void run() override {
        VELMOR_DCHECK_UI_THREAD();
        std::shared_ptr<API::Url> url;
        if (getAccount()) {
            try {
                url = makeUrl();
            } catch (const OS::Exception&) {
            } catch (const std::exception&) {
            }
        }
        if (!url) {
            fail(std::make_shared<OS::Exception>());
            return;
        }
        pending_.send(
            makeRequest(), std::move(url),
            [this](const Request&, const std::shared_ptr<Response>& r) { delivered(r); },
            [this](const Request&, const std::shared_ptr<OS::Exception>& e) { failedWith(e); });
    }

    void onCancel() override {
        pending_.drop();
        completeCancel();
    }

private:
    Request* makeRequest() const {
        if constexpr (std::is_constructible<Request, std::shared_ptr<NData::Account>>::value)
            return new Request(getAccount());
        else
            return new Request(requestContext(), getAccount());
    }

    bool running() const {
        return getState() == OS::TASK_RUNNING || getState() == OS::TASK_CANCELLING;
    }

    void delivered(const std::shared_ptr<Response>& response) {
        if (!running()) return;
        response_ = response;
        onResponse(response);
    }

    void failedWith(const std::shared_ptr<OS::Exception>& e) {
        if (!running()) return;
        if constexpr (Request::movesMoney()) {
            errorText_ = API::kOutcomeUnknownText;
            reloadAfterUnknownOutcome();
        }
        onError(e ? e : std::make_shared<OS::Exception>());
    }

    std::shared_ptr<Response> response_;
    // Declared last: destroyed first, so a reply can never reach a half-destroyed task.
    API::PendingRequest<Request> pending_;
};

}  // namespace TASK
}  // namespace Velmor
