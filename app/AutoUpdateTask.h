#pragma once
// The update check, once per run after the main frame is shown: asks the "cn" site for the
// newest version; when it is newer than this one, the installer is fetched into the
// application folder's "update" folder (or taken from there when an intact copy lies there),
// checked against the MD5 of the answer, and the user is asked whether to install it now.
//
// What the site says is not trusted further than it must be: the installer's address must
// be https on one of the sites' hosts; the file name is ours ("velmor-<version>-setup"),
// never the server's; a download larger than an installer can be fails; the file runs only
// after the user said yes, as a private copy whose own bytes matched the digest (the file in
// the update folder may change while the question is open); an answer without "resultCode"
// is a failed check, and a version that is not dotted decimal parts is never newer. The task never retries and shows nothing when
// the check or the download fails.
//
// Threading: UI thread only; the transfers run on the request pool.

#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "rest/requests/AssetRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class DownloadTask;

// Whether the first dotted version is older than the second ("2.1" < "2.1.0" < "2.10.0").
bool isOlderVersion(const std::string& first, const std::string& second);

class AutoUpdateTask : public RequestTask<API::CheckVersionRequest> {
    VELMOR_CLASS_ID(AutoUpdateTask, RequestTask<API::CheckVersionRequest>)
public:
    AutoUpdateTask() = default;
    ~AutoUpdateTask() override;

    // The installer path for a version: "<application folder>/update/velmor-<version>-setup";
    // empty for a version that is not dotted decimal parts.
    static std::wstring installerPathFor(const std::string& version);
    // A copy of the installer in a fresh folder of the update folder that only this user can
    // enter, and the MD5 of exactly the bytes copied: the copy's path when they match `md5`,
    // else empty (nothing left behind). Earlier copies are removed first.
    static std::string privateCopyOf(const std::wstring& installer, const std::string& md5);

    const std::wstring& getInstallerPath() const { return installerPath_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::CheckVersionResponse>& r) override;
    void onError(const std::shared_ptr<OS::Exception>&) override { end(false); }
    void onCancel() override;

private:
    void onCheckVersionResponse(int resultCode, bool hasResultCode, const std::string& version,
                                const std::string& path, const std::string& md5);
    void onDownloadEnded(bool succeeded);
    // True when an intact installer is there (the user was asked); a file with a wrong
    // digest is deleted.
    bool checkAndPrompt();
    void end(bool succeeded);

    std::wstring installerPath_;
    std::string expectedMd5_;
    std::string newVersion_;
    DownloadTask* download_ = nullptr;  // owns itself; cleared when it delivers
    OS::Subscription downloadSucceeded_;
    OS::Subscription downloadFailed_;
};

}  // namespace TASK
}  // namespace Velmor
