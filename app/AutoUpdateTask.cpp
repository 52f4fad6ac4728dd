/*
 * Takes a version answer through validation, download, digest check and prompt to the start of the
 * installer. onCheckVersionResponse() stores the path, digest and version that checkAndPrompt()
 * reads, so they must be set before it is called. That method runs first on a file already on
 * disk; if it returns false, a DownloadTask fetches the installer and onDownloadEnded() calls it
 * again. The outcomes of check and download meet in end(), which settles the task as finished,
 * failed or cancelled.
 */
#include "app/AutoUpdateTask.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
#include "rest/transport/HttpRequest.h"
#include "tasks/DownloadTask.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(AutoUpdateTask);

namespace {

std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Accepts 1 to 32 characters, digits and single inner dots only, so every part has at least one
// digit: "2.1.0" passes, while ".2", "2..1" and "2.1b" do not. installerPathFor() relies on this,
// as the version becomes part of a file name and can bring no slash into it.
bool isDottedDecimal(const std::string& v) {
    if (v.empty() || v.size() > 32 || v.front() == '.' || v.back() == '.') return false;
    if (v.find("..") != std::string::npos) return false;
    return std::all_of(v.begin(), v.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// Compares two runs of decimal digits as numbers of any length.
int compareDigits(const std::string& x, const std::string& y) {
    // Leading zeros are skipped, then the longer run is the larger number, and equal lengths
    // compare as text. "010" against "9" leaves lengths 2 and 1, so the first is larger. For a run
    // of zeros the search finds nothing and min() caps the start at the size, which makes "0"
    // equal to "00".
    const size_t xs = std::min(x.find_first_not_of('0'), x.size());
    const size_t ys = std::min(y.find_first_not_of('0'), y.size());
    const size_t xn = x.size() - xs, yn = y.size() - ys;
    if (xn != yn) return xn < yn ? -1 : 1;
    return x.compare(xs, xn, y, ys, yn);
}

// Removes the private copies earlier answers left (their installers ran or were refused).
void removeRunFolders(const std::string& updateFolder) {
    DIR* dir = ::opendir(updateFolder.c_str());
    if (!dir) return;
    // Names are collected first and the folders removed after the listing is closed, so the
    // directory does not change while it is being read.
    std::vector<std::string> folders;
    while (const dirent* e = ::readdir(dir))
        if (std::strncmp(e->d_name, "run-", 4) == 0) folders.push_back(updateFolder + "/" + e->d_name);
    ::closedir(dir);
    for (const std::string& folder : folders) {
        // rmdir removes only empty folders, so the files go first; a folder that still holds a dot
        // file or a subfolder stays.
        if (DIR* inner = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(inner))
                if (e->d_name[0] != '.') ::unlink((folder + "/" + e->d_name).c_str());
            ::closedir(inner);
        }
        ::rmdir(folder.c_str());
    }
}

}  // namespace

bool isOlderVersion(const std::string& first, const std::string& second) {
    // Only versions of decimal parts compare; anything else is never an update.
    if (!isDottedDecimal(first) || !isDottedDecimal(second)) return false;
    const NData::NamePath a(first), b(second);
    const int n = std::min(a.size(), b.size());
    // Parts compare as numbers: for "2.9" and "2.10" the first parts tie, then 9 is below 10, so
    // the first is older.
    for (int i = 0; i < n; ++i) {
        const int order = compareDigits(a.getPart(i), b.getPart(i));
        if (order != 0) return order < 0;
    }
    // All shared parts are equal, so the version with fewer parts is the older; identical versions
    // give false.
    return a.size() < b.size();
}

std::string AutoUpdateTask::privateCopyOf(const std::wstring& installer, const std::string& md5) {
    const std::string updateFolder = Util::nativePath(Util::getAppDataDirectory() + L"/update");
    removeRunFolders(updateFolder);
    std::string folder = updateFolder + "/run-XXXXXX";
    // mkdtemp writes the chosen name over the X characters of the string itself and makes the
    // folder with access for its owner only.
    if (!::mkdtemp(&folder[0])) return std::string();
    const std::string copy = folder + "/" + Util::nativePath(Util::getFileName(installer));
    // O_NOFOLLOW refuses a symbolic link in the installer's place.
    const int in = ::open(Util::nativePath(installer).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // O_EXCL insists on creating the file, never reusing one, and mode 0700 lets the owner run it.
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
    bool copied = in >= 0 && out >= 0;
    Util::Md5 digest;
    std::vector<char> buffer(1 << 16);
    while (copied) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file and the only good way out of the loop; a negative result
        // other than EINTR makes the copy fail.
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        digest.update(buffer.data(), static_cast<size_t>(n));
        // write() may take fewer bytes than asked: of 65536 it may take 40000, and the next turn
        // sends the remaining 25536.
        for (ssize_t done = 0; copied && done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            copied = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    if (in >= 0) ::close(in);
    // close() can report a write error that came late, so its failure counts as a failed copy.
    if (out >= 0 && ::close(out) != 0) copied = false;
    // The bytes that were copied are the bytes that were hashed: what runs is what matched.
    if (copied && digest.hexDigest() == lower(md5)) return copy;
    ::unlink(copy.c_str());
    ::rmdir(folder.c_str());
    return std::string();
}

AutoUpdateTask::~AutoUpdateTask() {
    // A download still on its way delivers to nobody.
    if (download_) download_->cancel();
}

std::wstring AutoUpdateTask::installerPathFor(const std::string& version) {
    if (!isDottedDecimal(version)) return std::wstring();
    return Util::getAppDataDirectory() + L"/update/velmor-" + Util::utf8ToWide(version) + L"-setup";
}

std::shared_ptr<API::Url> AutoUpdateTask::makeUrl() {
    return API::CheckVersionRequest::Url::create(API::SiteParam("cn"));
}

void AutoUpdateTask::onResponse(const std::shared_ptr<API::CheckVersionResponse>& r) {
    onCheckVersionResponse(r->resultCode, r->hasResultCode, r->version, r->path, r->md5);
}

void AutoUpdateTask::end(bool succeeded) {
    // Looked at first: a task being cancelled ends as cancelled, whatever the check or the
    // download brought.
    if (getState() == OS::TASK_CANCELLING)
        completeCancel();
    else if (succeeded)
        finish();
    else
        setState(OS::TASK_FAILED);
}

void AutoUpdateTask::onCancel() {
    if (download_) download_->cancel();
    download_ = nullptr;
    downloadSucceeded_.reset();
    downloadFailed_.reset();
    RequestTask::onCancel();
}

void AutoUpdateTask::onCheckVersionResponse(int resultCode, bool hasResultCode, const std::string& version,
                                            const std::string& path, const std::string& md5) {
    // A missing code is a check that failed, not an offer.
    if (!hasResultCode) return end(false);
    if (resultCode == 0 && !isDottedDecimal(version)) {
        std::fprintf(stderr, "velmor: the offered update is refused (its version is not valid)\n");
        return end(false);
    }
    const bool newer = resultCode == 0 && isOlderVersion(kVelmorVersion, version);
    // A non-zero code, or a version equal to or older than this one, is a completed check with
    // nothing to install, so the task succeeds.
    if (!newer) return end(true);
    installerPath_ = installerPathFor(version);
    // An MD5 digest is 16 bytes, hence 32 hex digits. Only the length is tested here; wrong
    // characters show up later as a mismatch.
    if (installerPath_.empty() || !API::isSiteHttpsUrl(path) || md5.size() != 32) {
        std::fprintf(stderr, "velmor: the offered update %s is refused (its version, address or digest is not valid)\n",
                     isDottedDecimal(version) ? version.c_str() : "?");
        return end(false);
    }
    Util::createDirectories(Util::getAppDataDirectory() + L"/update");
    expectedMd5_ = lower(md5);
    newVersion_ = version;
    // A matching installer from an earlier run saves the download, and the task succeeds whether
    // the user answers yes or no.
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
    // After a failed download the file is not looked at; after a successful one it must still
    // match the digest.
    end(succeeded && checkAndPrompt());
}

bool AutoUpdateTask::checkAndPrompt() {
    if (!Util::fileExists(installerPath_)) return false;
    // Deleting the mismatch makes room for a new file: on the first call false leads to a
    // download, after a download it fails the task.
    if (Util::md5File(installerPath_) != expectedMd5_) {
        ::DeleteFileW(installerPath_.c_str());
        return false;
    }
    const std::wstring message = Util::ansiToWide("发现新版本" + newVersion_ + "，请立即更新！点击\"是\"开始新版本安装。");
    OWindowImplBase* frame = Application::getInstance()->getMainFrame();
    const int answer = ::MessageBoxExW(frame ? frame->GetHWND() : nullptr, message.c_str(), L"升级提示", MB_YESNO, 0);
    if (answer == IDYES) {
        // The file may have changed while the question was open: what runs is a copy only we
        // can write, whose own bytes matched the digest.
        const std::string copy = privateCopyOf(installerPath_, expectedMd5_);
        // Returning false before any download sends the task on to fetch a new installer, so the
        // user may be asked a second time.
        if (copy.empty()) {
            std::fprintf(stderr, "velmor: the update installer changed on disk and is not run\n");
            ::DeleteFileW(installerPath_.c_str());
            return false;
        }
        Platform::allowVerifiedFile(copy);
        // Kept in a variable because lpFile only points at the text, which must live until the
        // call returns.
        const std::wstring file = Util::utf8ToWide(copy);
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = L"open";
        info.lpFile = file.c_str();
        info.nShow = SW_SHOWNORMAL;
        ::ShellExecuteExW(&info);
    }
    // Reached after a No as well: true says that the installer was intact, not that it was
    // started.
    return true;
}

}  // namespace TASK
}  // namespace Velmor
