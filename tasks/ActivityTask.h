#pragma once
// The activity banner. ActivityTask asks the "cn" site for its current advertisement; when
// one is offered, its link becomes the setting "activity_url" and ActivityImageTask fetches
// its picture into "activity.jpg" of the application folder's "image" folder, then stores
// that file's path in the setting "activity_image", whose change the activity window
// follows. The picture that was there stays until the new one is whole.
//
// The link is only stored here; whoever opens it goes through the shell, which opens only
// https pages on the sites' hosts. The picture is fetched only from https on a site host, as
// the installer is, and only up to kMaxImageBytes; an offer naming another place keeps the
// picture that is there.
//
// Threading: UI thread only, like every task.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Task.h"
#include "rest/requests/AssetRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class DownloadTask;

class ActivityTask : public RequestTask<API::ActivityRequest> {
    VELMOR_CLASS_ID(ActivityTask, RequestTask<API::ActivityRequest>)
public:
    // One banner request at a time: any other ActivityTask is a duplicate.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>&) const override { return true; }

    // getResponse(): the answer, once it came. A cancel ends the task at once: the answer
    // would only store a link and fetch a picture, nothing to wait for.

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::ActivityResponse>& response) override;
};

class ActivityImageTask : public OS::Task {
    VELMOR_CLASS_ID(ActivityImageTask, OS::Task)
public:
    // A banner picture is small; a larger body is no picture of ours.
    static constexpr uint64_t kMaxImageBytes = 4u << 20;

    // Makes the image folder and hands a new task for the picture to the task manager;
    // nothing for a url that is not https on a site host.
    static void start(const std::string& imageUrl);
    // The banner's file: "<application folder>/image/activity.jpg".
    static std::string imageFilePath();

    ActivityImageTask(std::string imageUrl, std::string filePath);

    const std::string& getImageUrl() const { return imageUrl_; }
    const std::string& getFilePath() const { return filePath_; }

protected:
    void run() override;
    void onCancel() override;

private:
    void onDownloaded();
    void onDownloadFailed();
    void dropDownload();

    const std::string imageUrl_;
    const std::string filePath_;
    DownloadTask* download_ = nullptr;  // owns itself; cleared when it delivers
    OS::Subscription downloadSucceeded_;
    OS::Subscription downloadFailed_;
};

}  // namespace TASK
}  // namespace Velmor
