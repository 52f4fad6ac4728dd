#include "rest/transport/CurlEasy.h"

#include <cctype>
#include <mutex>
#include <vector>

#include "core/NoDestructor.h"

namespace Velmor {
namespace API {

std::atomic<int> CurlEasy::refusedForTesting_{0};

bool CurlList::append(const std::string& text) {
    curl_slist* grown = curl_slist_append(list_.get(), text.c_str());
    if (!grown) return false;
    list_.release();
    list_.reset(grown);
    return true;
}

bool UrlOrigin::parse(const std::string& url) {
    struct Cleanup {
        void operator()(CURLU* u) const { curl_url_cleanup(u); }
    };
    std::unique_ptr<CURLU, Cleanup> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    auto part = [&u](CURLUPart which, unsigned flags, std::string& out) {
        char* text = nullptr;
        if (curl_url_get(u.get(), which, &text, flags) != CURLUE_OK || !text) return false;
        out = text;
        curl_free(text);
        return true;
    };
    if (!part(CURLUPART_SCHEME, 0, scheme) || !part(CURLUPART_HOST, 0, host) ||
        !part(CURLUPART_PORT, CURLU_DEFAULT_PORT, port))
        return false;
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return true;
}

CurlEasy CurlEasy::create() {
    CurlEasy e;
    e.handle_.reset(curl_easy_init());
    return e;
}

std::string CurlOptions::describe() const {
    return "libcurl refused option " + std::to_string(static_cast<int>(refused_)) + ": " +
           curl_easy_strerror(code_);
}

namespace {

// The connection and DNS caches shared by every exchange of the process.
class SharedCaches {
public:
    static CURLSH* get() {
        static OS::NoDestructor<SharedCaches> instance;
        return instance->share_;
    }

private:
    friend class OS::NoDestructor<SharedCaches>;
    SharedCaches() {
        curl_global_init(CURL_GLOBAL_ALL);  // reference counted; harmless after the entry point's
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &SharedCaches::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedCaches::unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<SharedCaches*>(self)->locks_[index(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<SharedCaches*>(self)->locks_[index(data)].unlock();
    }
    static int index(curl_lock_data data) {
        int i = static_cast<int>(data);
        return i >= 0 && i < CURL_LOCK_DATA_LAST ? i : 0;
    }

    CURLSH* share_ = nullptr;
    std::mutex locks_[CURL_LOCK_DATA_LAST];
};

class IdleHandles {
public:
    static IdleHandles& instance() {
        static OS::NoDestructor<IdleHandles> pool;
        return *pool;
    }

    CurlEasy take() {
        std::lock_guard<std::mutex> g(lock_);
        if (idle_.empty()) return CurlEasy();
        CurlEasy e = std::move(idle_.back());
        idle_.pop_back();
        return e;
    }

    // Keeps the handle unless the pool is full (then it is cleaned up on return).
    void give(CurlEasy e) {
        std::lock_guard<std::mutex> g(lock_);
        if (idle_.size() < static_cast<size_t>(KeptHandle::kMaxKept)) idle_.push_back(std::move(e));
    }

private:
    std::mutex lock_;
    std::vector<CurlEasy> idle_;
};

}  // namespace

KeptHandle KeptHandle::take() {
    if (CurlEasy idle = IdleHandles::instance().take()) return KeptHandle(std::move(idle));
    CurlEasy fresh = CurlEasy::create();
    // The share survives curl_easy_reset: set once for the handle's life. Without it each
    // handle keeps its own connections, which is slower but no less safe.
    if (fresh) fresh.set(CURLOPT_SHARE, SharedCaches::get());
    return KeptHandle(std::move(fresh));
}

KeptHandle::~KeptHandle() {
    if (!easy_) return;
    // No session cookie may wait in an idle handle for the next request.
    if (easy_.set(CURLOPT_COOKIELIST, "ALL") != CURLE_OK) return;  // cleaned up with easy_
    curl_easy_reset(easy_.get());
    IdleHandles::instance().give(std::move(easy_));
}

}  // namespace API
}  // namespace Velmor
