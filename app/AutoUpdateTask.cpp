#include "app/AutoUpdateTask.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/Application.h"
#include "app/Version.h"
#include "app/controls/OWindowImplBase.h"
#include "core/FileUtil.h"
#include "core/Md5.h"
#include "core/StringUtil.h"
#include "core/NamePath.h"
#include "platform/system/ShellPolicy.h"
#include "platform/system/system.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/requests/AssetRequests.h"
#include "rest/tasks/PendingRequest.h"
#include "rest/transport/HttpRequest.h"
#include "tasks/DownloadTask.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(AutoUpdateTask);

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isDottedDecimal(const std::string& v) {
    if (v.empty() || v.size() > 32 || v.front() == '.' || v.back() == '.') return false;
    return std::all_of(v.begin(), v.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace

bool isOlderVersion(const std::string& first, const std::string& second) {
    const NData::NamePath a(first), b(second);
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const int x = std::atoi(a.getPart(i).c_str()), y = std::atoi(b.getPart(i).c_str());
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

struct AutoUpdateTask::Pending {
    API::PendingRequest<API::CheckVersionRequest> request;
};

AutoUpdateTask::AutoUpdateTask() : pending_(std::make_unique<Pending>()) {}

AutoUpdateTask::~AutoUpdateTask() {
    // A download still on its way delivers to nobody.
    if (download_) download_->cancel();
}

std::wstring AutoUpdateTask::installerPathFor(const std::string& version) {
    if (!isDottedDecimal(version)) return std::wstring();
    return Util::getAppDataDirectory() + L"/update/velmor-" + Util::utf8ToWide(version) + L"-setup";
}

bool AutoUpdateTask::isSiteHttpsUrl(const std::string& url) {
    const std::string scheme = "https://";
    if (lower(url.substr(0, scheme.size())) != scheme) return false;
    const size_t end = url.find_first_of("/?#\\", scheme.size());
    const std::string authority = lower(url.substr(scheme.size(), end - scheme.size()));
    // "user@host" names another host than it seems to.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    for (const std::string& host : API::siteWebHosts())
        if (lower(host) == authority) return true;
    return false;
}

void AutoUpdateTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    pending_->request.send(
        new API::CheckVersionRequest(), API::CheckVersionRequest::Url::create(API::SiteParam("cn")),
        [this](const auto&, const auto& r) {
            if (!r) return end(false);
            onCheckVersionResponse(r->resultCode, r->hasResultCode, r->version, r->path, r->md5);
        },
        [this](const auto&, const auto&) { end(false); });
}

void AutoUpdateTask::end(bool succeeded) {
    if (getState() == OS::TASK_CANCELLING)
        completeCancel();
    else if (succeeded)
        finish();
    else
        setState(OS::TASK_FAILED);
}

void AutoUpdateTask::onCancel() {
    pending_->request.drop();
    if (download_) download_->cancel();
    download_ = nullptr;
    downloadSucceeded_.reset();
    downloadFailed_.reset();
    completeCancel();
}

void AutoUpdateTask::onCheckVersionResponse(int resultCode, bool hasResultCode, const std::string& version,
                                            const std::string& path, const std::string& md5) {
    // A missing code is a check that failed, not an offer.
    if (!hasResultCode) return end(false);
    const bool newer = resultCode == 0 && isOlderVersion(kVelmorVersion, version);
    if (!newer) return end(true);
    installerPath_ = installerPathFor(version);
    if (installerPath_.empty() || !isSiteHttpsUrl(path) || md5.size() != 32) {
        std::fprintf(stderr, "velmor: the offered update %s is refused (its version, address or digest is not valid)\n",
                     isDottedDecimal(version) ? version.c_str() : "?");
        return end(false);
    }
    Util::createDirectories(Util::getAppDataDirectory() + L"/update");
    expectedMd5_ = lower(md5);
    newVersion_ = version;
    if (checkAndPrompt()) return end(true);
    download_ = new DownloadTask(path, Util::nativePath(installerPath_));
    downloadSucceeded_ = download_->successListeners.subscribe([this](DownloadTask&) { onDownloadEnded(true); });
    downloadFailed_ = download_->failureListeners.subscribe(
        [this](DownloadTask&, const std::shared_ptr<OS::Exception>&) { onDownloadEnded(false); });
    download_->execute(0);
}

void AutoUpdateTask::onDownloadEnded(bool succeeded) {
    download_ = nullptr;
    downloadSucceeded_.reset();
    downloadFailed_.reset();
    end(succeeded && checkAndPrompt());
}

bool AutoUpdateTask::checkAndPrompt() {
    if (!Util::fileExists(installerPath_)) return false;
    if (Util::md5File(installerPath_) != expectedMd5_) {
        ::DeleteFileW(installerPath_.c_str());
        return false;
    }
    const std::wstring message = Util::ansiToWide("发现新版本" + newVersion_ + "，请立即更新！点击\"是\"开始新版本安装。");
    OWindowImplBase* frame = Application::getInstance()->getMainFrame();
    const int answer = ::MessageBoxExW(frame ? frame->GetHWND() : nullptr, message.c_str(), L"升级提示", MB_YESNO, 0);
    if (answer == IDYES) {
        const std::string file = Util::nativePath(installerPath_);
        // The installer is ours: downloaded over checked TLS, its digest matched.
        ::chmod(file.c_str(), 0700);
        Platform::allowVerifiedFile(file);
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = L"open";
        info.lpFile = installerPath_.c_str();
        info.nShow = SW_SHOWNORMAL;
        ::ShellExecuteExW(&info);
    }
    return true;
}

}  // namespace TASK
}  // namespace Velmor
