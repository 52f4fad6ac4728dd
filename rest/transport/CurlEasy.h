#pragma once
// libcurl's easy handles, string lists and parsed URLs owned by types, and options set so
// that a refusal is seen. The exchange treats a refused security option (verification, CA
// bundle, protocols, the cookie erase, the one-attempt rule) as a failed request: a libcurl
// that cannot apply it must not send anything.
//
// Threading: one handle is used by one thread at a time; the pool of kept handles is locked.

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string>

namespace Velmor {
namespace API {

// A libcurl string list (resolve entries, the cookie list libcurl reports).
class CurlList {
public:
    CurlList() = default;
    // Takes over a list libcurl handed out.
    explicit CurlList(curl_slist* adopted) : list_(adopted) {}

    // False when libcurl could not append (out of memory); the list is kept as it was.
    bool append(const std::string& text);
    curl_slist* get() const { return list_.get(); }
    bool empty() const { return list_ == nullptr; }

private:
    struct Free {
        void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    };
    std::unique_ptr<curl_slist, Free> list_;
};

// Scheme, lower-case host and port of an absolute URL, as libcurl parses it (so a redirect
// target is judged by the same reading that libcurl would connect by).
struct UrlOrigin {
    std::string scheme;
    std::string host;
    std::string port;  // the scheme's default when the URL names none

    // False when libcurl cannot parse the text as an absolute URL.
    bool parse(const std::string& url);
    std::string authority() const { return host + ":" + port; }
};

// One easy handle. Move-only; cleaned up when destroyed.
class CurlEasy {
public:
    CurlEasy() = default;
    // A new handle; empty when libcurl cannot make one.
    static CurlEasy create();

    explicit operator bool() const { return handle_ != nullptr; }
    CURL* get() const { return handle_.get(); }

    // Sets one option and returns libcurl's answer (CURLE_OK when it was taken).
    template <typename T>
    CURLcode set(CURLoption option, T value) {
        if (option == refusedForTesting_.load(std::memory_order_relaxed)) return CURLE_UNKNOWN_OPTION;
        return curl_easy_setopt(handle_.get(), option, value);
    }

    // Makes set() refuse one option, as a libcurl built without it would; 0 ends that.
    // Tests use it to show that a refused option fails the request.
    static void refuseOptionForTesting(int option) {
        refusedForTesting_.store(option, std::memory_order_relaxed);
    }

private:
    struct Cleanup {
        void operator()(CURL* h) const { curl_easy_cleanup(h); }
    };
    std::unique_ptr<CURL, Cleanup> handle_;
    static std::atomic<int> refusedForTesting_;
};

// Sets a run of options and keeps the first refusal of a required one.
class CurlOptions {
public:
    explicit CurlOptions(CurlEasy& easy) : easy_(easy) {}

    // An option the exchange must not go without.
    template <typename T>
    void require(CURLoption option, T value) {
        if (code_ != CURLE_OK) return;
        const CURLcode rc = easy_.set(option, value);
        if (rc != CURLE_OK) {
            code_ = rc;
            refused_ = option;
        }
    }
    // An option whose refusal costs only speed (connection cache, TLS session reuse).
    template <typename T>
    void prefer(CURLoption option, T value) {
        easy_.set(option, value);
    }

    bool ok() const { return code_ == CURLE_OK; }
    CURLcode code() const { return code_; }
    // "libcurl refused option <n>", for diagnostics.
    std::string describe() const;

private:
    CurlEasy& easy_;
    CURLcode code_ = CURLE_OK;
    CURLoption refused_ = CURLoption(0);
};

// Easy handles kept between exchanges, at most kMaxKept idle ones. A handle keeps libcurl's
// parsed CA store, so a new connection does not read and parse the CA bundle again. All
// handles share one connection cache and one DNS cache, so a burst of requests to one host
// reuses connections. A handle comes back with its cookies erased and its options reset;
// one whose cookies cannot be erased is cleaned up instead of kept. The pool and the shared
// caches are never destroyed: pool threads may still be finishing exchanges at exit.
class KeptHandle {
public:
    // At least the request pool's largest thread count.
    static constexpr long kMaxKept = 32;

    // An idle handle, or a new one; empty when libcurl cannot make one.
    static KeptHandle take();

    KeptHandle(KeptHandle&&) = default;
    KeptHandle& operator=(KeptHandle&&) = delete;
    KeptHandle(const KeptHandle&) = delete;
    ~KeptHandle();

    explicit operator bool() const { return static_cast<bool>(easy_); }
    CurlEasy& easy() { return easy_; }

private:
    explicit KeptHandle(CurlEasy easy) : easy_(std::move(easy)) {}
    CurlEasy easy_;
};

}  // namespace API
}  // namespace Velmor
