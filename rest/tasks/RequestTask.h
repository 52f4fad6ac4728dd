#pragma once
// The frame of every task that sends one REST request: the run step builds the url and the
// request and sends it; the reply or the failure comes back on the UI thread and ends the task
// (succeeded, failed, or cancelled when a cancel was asked).
//
// - A private kind acts for an account: its task is an AccountTask, and one without an
//   account sends nothing. A public kind's task is a plain Task.
// - A task whose url cannot be built fails at once (onNothingSent first): it must not stay
//   running and block its class under the duplicate rules.
// - A cancel ends the task at once: the exchange on the wire is not aborted, but its result is
//   no longer delivered. A task whose reply must still reach the model (cancelWaitsForReply)
//   ends when the reply comes instead. A reply can never give the task a second end.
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
#include "core/Task.h"
#include "model/CookieStore.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/requests/RequestKind.h"
#include "rest/tasks/AccountTask.h"
#include "rest/tasks/PendingRequest.h"
#include "rest/transport/Url.h"

namespace Velmor {
namespace TASK {

// The base of a request kind's task: an account's task for a private kind.
template <typename Request>
using RequestTaskBase =
    std::conditional_t<Request::info().access == API::Access::Private, AccountTask, OS::Task>;

template <typename Request>
class RequestTask : public RequestTaskBase<Request> {
    using Base = RequestTaskBase<Request>;
    static constexpr bool kForAccount = std::is_same<Base, AccountTask>::value;
    static_assert(kForAccount || !Request::movesMoney(), "a request that moves money acts for an account");

public:
    using Response = typename Request::ResponseType;

    // The last reply; empty until one arrived.
    const std::shared_ptr<Response>& getResponse() const { return response_; }

protected:
    RequestTask() = default;
    explicit RequestTask(std::shared_ptr<NData::Account> account) : Base(std::move(account)) {}

    // The url of the one request. May throw (a site the site table does not hold), or give
    // none: the task then fails.
    virtual std::shared_ptr<API::Url> makeUrl() = 0;
    // The request to send: by default the kind's own, for the task's account when private. A
    // task that sends cookies of its own makes it here.
    virtual Request* makeRequest() {
        if constexpr (!kForAccount)
            return new Request();
        else if constexpr (std::is_constructible<Request, std::shared_ptr<NData::Account>>::value)
            return new Request(this->getAccount());
        else
            return new Request(requestContext(), this->getAccount());
    }
    // A reply arrived while the task runs: end the task (or send again).
    virtual void onResponse(const std::shared_ptr<Response>& response) = 0;
    // The request failed (transport, HTTP status, unreadable reply) while the task runs. For
    // a kind that moves money the error text already says the outcome is unknown.
    virtual void onError(const std::shared_ptr<OS::Exception>& e) { this->fail(e); }
    // Nothing was sent (no account, or no url): tell whoever waits for the outcome. The task
    // fails right after.
    virtual void onNothingSent() {}
    // A request that moves money ended without a readable outcome: reload the lists and
    // figures it may have changed, so the trader sees what happened instead of a guess.
    // Called before onError.
    virtual void reloadAfterUnknownOutcome() {}
    // Whether a cancel waits for the reply in flight, so that what it says still reaches the
    // model; otherwise the cancel ends the task at once and the reply is dropped.
    virtual bool cancelWaitsForReply() const { return false; }
    // The url of a record that names its site, only when that is the account's own site:
    // the account's session cookies belong to it. None (the task fails, nothing is sent) for
    // a record of another site.
    template <typename Param>
    std::shared_ptr<API::Url> urlOnOwnSite(const Param& param) const {
        if (param.site != this->getAccount()->getFirstNamePart()) return nullptr;
        return Request::Url::create(param);
    }
    // What a kind whose reply decoder needs more than the account is made with (the coin of
    // a positions reply).
    virtual typename Request::Context requestContext() const { return typename Request::Context(); }

    // The cookies the last reply left: those sent and those the server set, in the request's
    // own store. Empty before a reply.
    const std::shared_ptr<API::CookieStore>& answerCookies() const { return answerCookies_; }

    void run() override {
        VELMOR_DCHECK_UI_THREAD();
        send();
    }

    // Sends the request: at the run step, and again for a task whose reply asks for that.
    void send() {
        std::shared_ptr<API::Url> url;
        if (hasAccountIfNeeded()) {
            try {
                url = makeUrl();
            } catch (const OS::Exception&) {
            } catch (const std::exception&) {
            }
        }
        if (!url) {
            onNothingSent();
            this->fail(std::make_shared<OS::Exception>());
            return;
        }
        pending_.send(
            makeRequest(), std::move(url),
            [this](const Request& rq, const std::shared_ptr<Response>& r) { delivered(rq, r); },
            [this](const Request&, const std::shared_ptr<OS::Exception>& e) { failedWith(e); });
    }

    void onCancel() override {
        if (cancelWaitsForReply() && pending_.inFlight()) return;
        dropRequest();
        this->completeCancel();
    }

    bool requestInFlight() const { return pending_.inFlight(); }
    // Unsubscribes from the request in flight, whose answer is then dropped.
    void dropRequest() { pending_.drop(); }

    bool running() const {
        return this->getState() == OS::TASK_RUNNING || this->getState() == OS::TASK_CANCELLING;
    }

private:
    bool hasAccountIfNeeded() const {
        if constexpr (kForAccount)
            return this->getAccount() != nullptr;
        else
            return true;
    }

    void delivered(const Request& request, const std::shared_ptr<Response>& response) {
        if (!running()) return;
        response_ = response;
        answerCookies_ = request.getCookieStore();
        onResponse(response);
    }

    void failedWith(const std::shared_ptr<OS::Exception>& e) {
        if (!running()) return;
        if constexpr (Request::movesMoney()) {
            this->errorText_ = API::kOutcomeUnknownText;
            reloadAfterUnknownOutcome();
        }
        onError(e ? e : std::make_shared<OS::Exception>());
    }

    std::shared_ptr<Response> response_;
    std::shared_ptr<API::CookieStore> answerCookies_;
    // Declared last: destroyed first, so a reply can never reach a half-destroyed task.
    API::PendingRequest<Request> pending_;
};

}  // namespace TASK
}  // namespace Velmor
