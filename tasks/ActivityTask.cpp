/*
 * Fetches the current banner offer and then its picture, in two separate tasks. ActivityTask
 * stores the link, starts ActivityImageTask and finishes without waiting for the picture. The
 * image task wraps a DownloadTask and ends through one of its two listeners or through a cancel;
 * each of these ways lets go of the download before the task takes its own end state.
 */
#include "tasks/ActivityTask.h"

#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/transport/HttpRequest.h"
#include "store/PropertyManager.h"
#include "tasks/DownloadTask.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(ActivityTask);
VELMOR_DEFINE_CLASS_ID(ActivityImageTask);

std::shared_ptr<API::Url> ActivityTask::makeUrl() { return API::ActivityRequest::Url::create(API::SiteParam("cn")); }

void ActivityTask::onResponse(const std::shared_ptr<API::ActivityResponse>& response) {
    if (!response || !response->success) {
        fail(std::make_shared<OS::Exception>());
        return;
    }
    // An offer lacking either part changes no setting, yet the task still finishes as a success.
    if (!response->url.empty() && !response->imagePath.empty()) {
        NData::PropertyManager::getInstance()->setString("activity_url", response->url);
        ActivityImageTask::start(response->imagePath);
    }
    finish();
}

// ---- the picture ----

std::string ActivityImageTask::imageFilePath() {
    return Util::nativePath(Util::getAppDataDirectory() + L"/image") + "/activity.jpg";
}

void ActivityImageTask::start(const std::string& imageUrl) {
    if (!API::isSiteHttpsUrl(imageUrl)) return;
    Util::createDirectories(Util::getAppDataDirectory() + L"/image");
    OS::TaskManager::getInstance()->addTask(std::make_shared<ActivityImageTask>(imageUrl, imageFilePath()));
}

ActivityImageTask::ActivityImageTask(std::string imageUrl, std::string filePath)
    : imageUrl_(std::move(imageUrl)), filePath_(std::move(filePath)) {}

void ActivityImageTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    download_ = new DownloadTask(imageUrl_, filePath_, kMaxImageBytes);
    // Both listeners are in place before execute, so that no result can arrive unheard.
    downloadSucceeded_ = download_->successListeners.subscribe([this](DownloadTask&) { onDownloaded(); });
    downloadFailed_ = download_->failureListeners.subscribe(
        [this](DownloadTask&, const std::shared_ptr<OS::Exception>&) { onDownloadFailed(); });
    download_->execute(0);
}

// The download owns itself, so the pointer is cleared and not deleted; dropping both subscriptions
// keeps a late result from reaching this task.
void ActivityImageTask::dropDownload() {
    download_ = nullptr;
    downloadSucceeded_.reset();
    downloadFailed_.reset();
}

void ActivityImageTask::onCancel() {
    // The transfer runs on; its result is dropped, and the old picture stays.
    if (download_) download_->cancel();
    dropDownload();
    completeCancel();
}

void ActivityImageTask::onDownloaded() {
    dropDownload();
    NData::PropertyManager::getInstance()->setString("activity_image", filePath_);
    finish();
}

// A failure that comes in while a cancel is under way ends the task as cancelled, not as failed.
void ActivityImageTask::onDownloadFailed() {
    dropDownload();
    // The setting keeps the picture that is still there.
    if (getState() == OS::TASK_CANCELLING)
        completeCancel();
    else
        setState(OS::TASK_FAILED);
}

}  // namespace TASK
}  // namespace Velmor
