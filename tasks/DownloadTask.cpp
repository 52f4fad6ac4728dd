#include "tasks/DownloadTask.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/win32/ThreadCheck.h"
#include "rest/transport/HttpRequest.h"
#include "rest/transport/HttpsExchange.h"

namespace Velmor {
namespace TASK {

namespace {

// Targets being fetched (UI thread).
std::set<std::string>& targetsInFlight() {
    static std::set<std::string> targets;
    return targets;
}

// The temporary file a download writes into, in the target's folder so that the final
// rename never crosses file systems. Removed unless it was renamed into place.
class PartFile : public API::HttpsExchange::BodySink {
public:
    PartFile(const std::string& target, uint64_t maxBytes) : path_(target + ".part-XXXXXX"), maxBytes_(maxBytes) {
        fd_ = ::mkostemp(&path_[0], O_CLOEXEC);
    }
    ~PartFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_ && fd_ >= 0) ::unlink(path_.c_str());
    }
    bool opened() const { return fd_ >= 0; }

    bool reset() override {
        written_ = 0;
        return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0;
    }
    bool write(const char* data, size_t size) override {
        // Past the limit the transfer fails at once; nothing more reaches the disk.
        if (size > maxBytes_ - written_) return false;
        written_ += size;
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    // Makes the whole body the target: on disk first, then under the target's name.
    bool moveTo(const std::string& target) {
        ::fchmod(fd_, 0600);
        if (::fsync(fd_) != 0) return false;
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        renamed_ = true;
        return true;
    }

private:
    std::string path_;
    const uint64_t maxBytes_;
    uint64_t written_ = 0;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace

DownloadTask::DownloadTask(std::string url, std::string filePath, uint64_t maxBytes)
    : url_(std::move(url)), filePath_(std::move(filePath)), maxBytes_(maxBytes) {}

bool DownloadTask::isDownloading(const std::string& filePath) {
    VELMOR_DCHECK_UI_THREAD();
    return targetsInFlight().count(filePath) > 0;
}

void DownloadTask::onPreExecute() {
    VELMOR_DCHECK_UI_THREAD();
    refused_ = !targetsInFlight().insert(filePath_).second;
    holdsTarget_ = !refused_;
    // Redirects may lead to the sites' web hosts; the site list is read here, on the UI
    // thread.
    redirectHosts_ = API::siteWebHosts();
}

std::shared_ptr<OS::Object> DownloadTask::doInBackground(const int&) {
    if (refused_ || filePath_.empty() || filePath_[0] != '/') return std::make_shared<OS::Exception>();
    PartFile part(filePath_, maxBytes_);
    if (!part.opened()) return std::make_shared<OS::Exception>();
    API::HttpsExchange::Request request;
    request.method = API::HttpsExchange::kGet;
    request.url = url_;
    request.redirectHosts = redirectHosts_;
    request.sink = &part;
    const API::HttpsExchange::Result result = API::HttpsExchange::perform(request);
    if (result.curlCode != 0) {
        if (std::shared_ptr<OS::Exception> e = API::HttpsExchange::failureOf(result)) return e;
        return std::make_shared<OS::Exception>();
    }
    if (result.httpStatus < 200 || result.httpStatus > 299) return API::HttpsExchange::failureOf(result);
    if (!part.moveTo(filePath_)) return std::make_shared<OS::Exception>();
    return std::make_shared<OS::Object>();
}

void DownloadTask::releaseTarget() {
    if (holdsTarget_) targetsInFlight().erase(filePath_);
    holdsTarget_ = false;
}

void DownloadTask::onPostExecute(const std::shared_ptr<OS::Object>& result) {
    releaseTarget();
    if (!result || result->isInstanceOf(OS::Exception::classId)) {
        auto e = std::dynamic_pointer_cast<OS::Exception>(result);
        failureListeners.notify(*this, e ? e : std::make_shared<OS::Exception>());
        return;
    }
    successListeners.notify(*this);
}

void DownloadTask::onCancelled(const std::shared_ptr<OS::Object>&) { releaseTarget(); }

}  // namespace TASK
}  // namespace Velmor
