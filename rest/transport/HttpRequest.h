#pragma once
// The request lifecycle shared by every REST call.
//
// A request is a one-shot background job: the task that sends it makes it with `new`,
// subscribes to its listener lists and calls execute(url). From then on the request owns
// itself: the exchange runs on a thread of the shared request pool, the result (a response
// or a transport exception) is posted to the UI thread, noted by the REST link's notice
// (RestLinkNotice), delivered to the listeners, and the request deletes itself at the end of
// that delivery. cancel() only suppresses the delivery;
// the exchange in progress is not aborted.
//
// Threading: construction, subscription, execute, cancel, delivery and all listener calls on
// the UI thread. Only doInBackground runs on a pool thread, and meanwhile the UI thread does
// not touch the request's url or cookie store.

#include <memory>
#include <string>
#include <vector>

#include "core/AbstractAsyncTask.h"
#include "core/Exception.h"
#include "model/Account.h"
#include "model/CookieStore.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/transport/RestLinkNotice.h"
#include "rest/transport/Url.h"

namespace Velmor {
namespace API {

// The non-template part of doInBackground: one exchange for the request's url and cookies,
// then `parse` on the body of a 200 answer. Returns the parsed response or the transport
// exception; replaces the store's content with libcurl's cookie list after a 200 answer.
class HttpRequestParser {
public:
    // `body` is the parser's to change: it may parse it in place.
    virtual std::shared_ptr<OS::Object> parseResponse(std::string& body) = 0;

protected:
    ~HttpRequestParser() = default;
};
// `redirectHosts`: the hosts besides the url's own that a redirect may lead to.
std::shared_ptr<OS::Object> performHttpRequest(int method, const Url& url, CookieStore& cookies,
                                               const std::vector<std::string>& redirectHosts,
                                               HttpRequestParser& parser);

// The web hosts of the sites: where a redirect may lead besides the request's own host.
// UI thread (it reads the site list).
std::vector<std::string> siteWebHosts();
// Whether `url` is https on one of the sites' web hosts: the only place the program fetches
// files named by a reply from (the update installer, the activity picture). UI thread.
bool isSiteHttpsUrl(const std::string& url);

template <typename Response>
class HttpRequest
    : public OS::AbstractAsyncTask<std::shared_ptr<Url>, int, std::shared_ptr<OS::Object>>,
      protected HttpRequestParser {
public:
    using Base = OS::AbstractAsyncTask<std::shared_ptr<Url>, int, std::shared_ptr<OS::Object>>;

    HttpRequest() : cookieStore(std::make_shared<CookieStore>()) {}

    // The request's own store. After a 200 answer it holds the cookies libcurl reported.
    const std::shared_ptr<CookieStore>& getCookieStore() const { return cookieStore; }
    // Copies `store`'s map and lines into the request's own store (which stays its own).
    void setCookieStore(const std::shared_ptr<CookieStore>& store) {
        if (store) cookieStore->copyFrom(*store);
    }

    const std::shared_ptr<Url>& getUrl() const { return url; }

    // Stores the url, then starts the job: throws Exception unless the request is pending.
    virtual void execute(std::shared_ptr<Url> u) {
        VELMOR_DCHECK_UI_THREAD();
        url = u;
        // Read by the exchange once started: a refused second execute must not touch it.
        if (this->getStatus() == PENDING) redirectHosts = siteWebHosts();
        Base::execute(url);
    }

    // 0 GET (parameters after "?"), 1 POST (parameters as the form body).
    virtual int getMethod() const = 0;
    std::shared_ptr<OS::Object> parseResponse(std::string& body) override = 0;

protected:
    // An exchange gives up when the process stops.
    OS::JobKind jobKind() const override { return OS::JobKind::Network; }
    std::shared_ptr<OS::Object> doInBackground(const std::shared_ptr<Url>& u) override {
        if (!u) return std::make_shared<OS::Exception>();
        return performHttpRequest(getMethod(), *u, *cookieStore, redirectHosts, *this);
    }

    void onPostExecute(const std::shared_ptr<OS::Object>& result) override {
        if (result) RestLinkNotice::instance().noteOutcome(*result, replyUnreadable);
        if (!result || result->isInstanceOf(OS::Exception::classId)) {
            auto e = std::dynamic_pointer_cast<OS::Exception>(result);
            onFailure(e ? e : std::make_shared<OS::Exception>());
            return;
        }
        onSuccess(std::dynamic_pointer_cast<Response>(result));
    }

    virtual void onSuccess(const std::shared_ptr<Response>& response) = 0;
    virtual void onFailure(const std::shared_ptr<OS::Exception>& exception) = 0;
    virtual void fireCancelled() = 0;

    std::shared_ptr<Url> url;
    std::shared_ptr<CookieStore> cookieStore;
    std::vector<std::string> redirectHosts;  // taken at execute, read by the exchange
    // Set by a parser whose body was no JSON at all; written on the pool thread before the
    // result is posted, read on the UI thread when it is delivered.
    bool replyUnreadable = false;
};

// A request that acts for a logged-in account and carries its session cookies. The account is
// held strongly for the request's whole life.
template <typename Response>
class PrivateHttpRequest : public HttpRequest<Response> {
public:
    explicit PrivateHttpRequest(std::shared_ptr<NData::Account> a) : account(std::move(a)) {}

    const std::shared_ptr<NData::Account>& getAccount() const { return account; }

    // Copies the account's cookies into the request's own store at this moment, then starts
    // the request. Without an account nothing is sent and the request fails with a plain
    // Exception, so that the task waiting for it ends.
    void execute(std::shared_ptr<Url> u) override {
        if (account) this->setCookieStore(account->getCookieStore());
        HttpRequest<Response>::execute(std::move(u));
    }

protected:
    std::shared_ptr<OS::Object> doInBackground(const std::shared_ptr<Url>& u) override {
        if (!account) return std::make_shared<OS::Exception>();
        return HttpRequest<Response>::doInBackground(u);
    }

    std::shared_ptr<NData::Account> account;
};

}  // namespace API
}  // namespace Velmor
