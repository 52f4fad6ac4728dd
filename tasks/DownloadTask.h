#pragma once
// Fetches one URL into one local file: the program's downloader (the activity banner, the
// update installer).
//
// The transfer is an HTTPS exchange like every REST request: the peer and host are verified,
// only https is fetched, redirects lead only to https site hosts, no cookie is sent, and it
// has a time-out. The body goes to a temporary file beside the target, which becomes the
// target only after a complete transfer with a 2xx answer: an error page never becomes the
// file, and the file that was there stays until the new one is whole. Nothing about the
// transfer is printed.
//
// One download per target at a time: a second one for a target that is still being fetched
// fails at once without touching it. A body larger than the download's limit fails the
// transfer as soon as it passes the limit: a peer cannot fill the disk.
//
// Ownership and threading: made with `new` on the UI thread; execute(0) starts it, and from
// then on it owns itself (see AbstractAsyncTask). The transfer runs on the shared request
// pool; the listeners are called on the UI thread, after which the task deletes itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/AbstractAsyncTask.h"
#include "core/Exception.h"
#include "core/ListenerList.h"

namespace Velmor {
namespace TASK {

class DownloadTask : public OS::AbstractAsyncTask<int, int, std::shared_ptr<OS::Object>> {
public:
    // The largest body a download keeps unless it says otherwise (an installer).
    static constexpr uint64_t kDefaultMaxBytes = 256ull << 20;

    // `filePath` is UTF-8 and absolute; a body of more than `maxBytes` fails the download.
    DownloadTask(std::string url, std::string filePath, uint64_t maxBytes = kDefaultMaxBytes);

    const std::string& getUrl() const { return url_; }
    const std::string& getFilePath() const { return filePath_; }

    // Whether a download into `filePath` is on its way (UI thread).
    static bool isDownloading(const std::string& filePath);

    OS::ListenerList<void(DownloadTask&)> successListeners;
    OS::ListenerList<void(DownloadTask&, const std::shared_ptr<OS::Exception>&)> failureListeners;

protected:
    // A transfer gives up when the process stops (its part file is removed).
    OS::JobKind jobKind() const override { return OS::JobKind::Network; }
    void onPreExecute() override;
    std::shared_ptr<OS::Object> doInBackground(const int&) override;
    void onPostExecute(const std::shared_ptr<OS::Object>& result) override;
    void onCancelled(const std::shared_ptr<OS::Object>& result) override;

private:
    void releaseTarget();

    const std::string url_;
    const std::string filePath_;
    const uint64_t maxBytes_;
    // Taken on the UI thread before the transfer, read by it.
    bool refused_ = false;
    bool holdsTarget_ = false;
    std::vector<std::string> redirectHosts_;
};

}  // namespace TASK
}  // namespace Velmor
