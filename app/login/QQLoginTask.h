#pragma once
// The QQ login: the "cn" site's QQ sign-in page in its own window (QQLoginWnd), owned by the
// login form. When the final page hands over its session values, the task builds the session
// cookies from them and either stops there (result code "1": the two-step code comes next,
// asked by the login form) or fetches the user information with them and registers the
// account under its nickname. QQ logins are never remembered.
//
// Failures end the task failed with a text for the login form: "登录取消" (the window closed
// without a result), "QQ登录页面无法打开" (the sign-in window could not be shown or broke
// down), "请求用户信息失败", "该账户已经登录". A cancel closes the window.
//
// The page is asked for over https (never http: the session key would travel in the clear),
// and only a final page on the "cn" site's own web host counts.
//
// Threading: UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/login/QQLoginWnd.h"
#include "core/Task.h"
#include "model/CookieStore.h"

namespace Velmor {
namespace TASK {

class UserInfoRequestTask;

class QQLoginTask : public OS::Task {
    VELMOR_CLASS_ID(QQLoginTask, OS::Task)
public:
    // `owner`: the login form's window, whose top-level window owns the sign-in window and
    // is disabled while it is open.
    explicit QQLoginTask(HWND owner);
    ~QQLoginTask() override;

    const std::wstring& getErrorText() const { return errorText; }
    const std::string& getResultCode() const { return params.resultCode; }
    const QQLoginParams& getParams() const { return params; }
    const std::string& getAccountKey() const { return accountKey; }
    const std::shared_ptr<API::CookieStore>& getCookieStore() const { return cookieStore; }
    QQLoginWnd* getWindow() const { return window.get(); }

    // The address of the sign-in page of a web host.
    static std::string signInUrl(const std::string& webHost);
    // The three session cookie lines made from the page's values for the "cn" site's web
    // host ("host[:port]"), valid until `expiry` (seconds since 1970).
    static std::vector<std::string> sessionCookieLines(const std::string& webHost, const QQLoginParams& params,
                                                       int64_t expiry);

protected:
    void run() override;
    void onCancel() override;

private:
    void onPage(const QQLoginParams& values);
    void onClosed(QQLoginWnd::Ending ending);
    void onUserInfoEnded();
    void closeWindow();
    bool ending() const { return getState() == OS::TASK_RUNNING || getState() == OS::TASK_CANCELLING; }

    HWND owner;
    HWND disabledWindow = nullptr;
    std::wstring errorText;
    std::string expiry = "0";
    std::string userName;
    QQLoginParams params;
    std::shared_ptr<API::CookieStore> cookieStore;
    std::string accountKey;
    std::unique_ptr<QQLoginWnd> window;
    OS::Subscription pageSignal;
    OS::Subscription closedSignal;
    std::shared_ptr<UserInfoRequestTask> userInfoTask;
    OS::Subscription userInfoEnded;
};

}  // namespace TASK
}  // namespace Velmor
