#pragma once
// A request a task is waiting for. The task makes the request, then hands it over with its
// Url and two callbacks:
//
//     pending.send(new API::FuturesTradeRequest(account), API::FuturesTradeRequest::Url::create(p),
//                  [this](const auto& rq, const auto& r) { onResponse(rq, r); },
//                  [this](const auto& rq, const auto& e) { onError(rq, e); });
//
// It subscribes the callbacks and executes the request (which owns itself from then on). When
// the request delivers, the pending request forgets it before the callback runs, so the
// callback may start another one or destroy the task. Dropped (or destroyed) while the
// request is in flight, it unsubscribes and cancels the request, whose answer is then dropped;
// the exchange itself is not aborted.
//
// Threading: UI thread only, like the requests.

#include <functional>
#include <memory>
#include <utility>

#include "core/Exception.h"
#include "core/ListenerList.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/transport/Url.h"

namespace Velmor {
namespace API {

template <typename Request>
class PendingRequest {
public:
    using Response = typename Request::ResponseType;
    using OnSuccess = std::function<void(const Request&, const std::shared_ptr<Response>&)>;
    using OnFailure = std::function<void(const Request&, const std::shared_ptr<OS::Exception>&)>;

    PendingRequest() = default;
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;
    ~PendingRequest() { drop(); }

    // Drops a request still in flight, then subscribes and executes this one. Throws what
    // execute throws (a request that ran already), with nothing left subscribed.
    void send(Request* request, std::shared_ptr<API::Url> url, OnSuccess onSuccess, OnFailure onFailure) {
        VELMOR_DCHECK_UI_THREAD();
        drop();
        success_ = request->successListeners.subscribe(
            [this, f = std::move(onSuccess)](const Request& rq, const std::shared_ptr<Response>& r) {
                settle();
                f(rq, r);
            });
        failure_ = request->failureListeners.subscribe(
            [this, f = std::move(onFailure)](const Request& rq, const std::shared_ptr<OS::Exception>& e) {
                settle();
                f(rq, e);
            });
        request_ = request;
        try {
            request->execute(std::move(url));
        } catch (...) {
            settle();
            throw;
        }
    }

    // Unsubscribes and cancels the request in flight, if any.
    void drop() {
        VELMOR_DCHECK_UI_THREAD();
        if (!request_) return;
        Request* request = request_;
        settle();
        request->cancel();
    }

    bool inFlight() const { return request_ != nullptr; }
    // The request in flight (owned by itself), or null.
    Request* get() const { return request_; }

private:
    void settle() {
        request_ = nullptr;
        success_.reset();
        failure_.reset();
    }

    Request* request_ = nullptr;
    OS::Subscription success_;
    OS::Subscription failure_;
};

}  // namespace API
}  // namespace Velmor
