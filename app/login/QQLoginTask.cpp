/*
 * Signs a user in through a QQ web page and registers the account. run opens the page's window and
 * returns; the task goes on when the page delivers its values or the window closes. onPage turns
 * the values into session cookies and, unless the result code ends the task there, starts a second
 * task for the user information, whose nickname becomes the login name. Each handler drops its
 * subscriptions first, then gives back the window that was disabled.
 */
#include "app/login/QQLoginTask.h"

#include <ctime>

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountManager.h"
#include "model/ExchangeList.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "rest/transport/HttpsExchange.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(QQLoginTask);

namespace {

const char kQQSite[] = "cn";
// One hour, counted from the moment the page delivers its values.
const int64_t kQQCookieLifeSeconds = 3600;

std::string withoutPort(const std::string& host) {
    if (!host.empty() && host.front() == '[') return host.substr(0, host.find(']') + 1);
    const size_t colon = host.rfind(':');
    return colon == std::string::npos ? host : host.substr(0, colon);
}

bool isAddress(const std::string& host) {
    if (host.empty() || host.front() == '[') return true;
    for (char c : host)
        if ((c < '0' || c > '9') && c != '.') return false;
    return true;
}

// ".velmor.cn" for "www.velmor.cn"; a one-label host or an address stands for itself.
std::string parentDomain(const std::string& host) {
    // Cuts at the first dot, so "a.b.velmor.cn" gives ".b.velmor.cn", where registrableDomain
    // gives ".velmor.cn".
    const size_t dot = host.find('.');
    if (isAddress(host) || dot == std::string::npos) return host;
    return host.substr(dot);
}

// ".velmor.cn" for "a.b.velmor.cn".
std::string registrableDomain(const std::string& host) {
    if (isAddress(host)) return host;
    const size_t last = host.rfind('.');
    if (last == std::string::npos) return host;
    // With the last dot at position 0, last - 1 would wrap round, so that case is set apart.
    // "velmor.cn" has no earlier dot and gets one put in front: ".velmor.cn".
    const size_t before = last == 0 ? std::string::npos : host.rfind('.', last - 1);
    return before == std::string::npos ? "." + host : host.substr(before);
}

// Seven fields parted by tabs, as in a Netscape cookie file: domain, whether subdomains match,
// path, secure, expiry, name, value. The order is fixed.
std::string cookieLine(const std::string& domain, bool subdomains, bool secure, const std::string& expiry,
                       const std::string& name, const std::string& value) {
    const char* flag = subdomains ? "TRUE" : "FALSE";
    return domain + "\t" + flag + "\t/\t" + (secure ? "TRUE" : "FALSE") + "\t" + expiry + "\t" + name + "\t" + value;
}

}  // namespace

QQLoginTask::QQLoginTask(HWND o) : owner(o) {}

// The subscriptions hold `this` and go first, so that closing the window cannot call back into a
// task being destroyed.
QQLoginTask::~QQLoginTask() {
    pageSignal.reset();
    closedSignal.reset();
    userInfoEnded.reset();
    closeWindow();
}

std::string QQLoginTask::signInUrl(const std::string& webHost) {
    return "https://" + webHost + "/link/qq/call.do?isClient=4";
}

std::vector<std::string> QQLoginTask::sessionCookieLines(const std::string& webHost, const QQLoginParams& p,
                                                         int64_t expiryTime) {
    const std::string host = withoutPort(webHost);
    const std::string expiryText = std::to_string(expiryTime);
    return {
        cookieLine("#HttpOnly_" + parentDomain(host), true, true, expiryText, "coin_session_id_o", p.key),
        cookieLine(host, false, false, expiryText, "language", "0"),
        cookieLine(registrableDomain(host), true, true, expiryText, "coin_session_user_id", p.userId),
    };
}

// May be called repeatedly. The owner is enabled before the sign-in window goes, because Windows
// would otherwise activate some other window in place of a disabled owner.
void QQLoginTask::closeWindow() {
    if (disabledWindow) {
        ::EnableWindow(disabledWindow, TRUE);
        disabledWindow = nullptr;
    }
    window.reset();
}

void QQLoginTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    NData::ExchangeList* sites = NData::ExchangeList::getInstance();
    std::shared_ptr<NData::Exchange> site = sites ? sites->find(kQQSite) : nullptr;
    if (site)
        window = QQLoginWnd::open(owner, signInUrl(site->webHost), site->webHost, API::HttpsExchange::settings().caPath);
    // Reached both when the site is not in the list and when its window could not be opened.
    if (!window) {
        errorText = L"QQ登录页面无法打开";
        fail(std::make_shared<OS::Exception>());
        return;
    }
    pageSignal = window->page.subscribe([this](const QQLoginParams& values) { onPage(values); });
    closedSignal = window->closed.subscribe([this](QQLoginWnd::Ending e) { onClosed(e); });
    // The login window waits while the sign-in window is open.
    if (HWND top = QQLoginWnd::ownerTopLevel(owner); top && ::IsWindowEnabled(top)) {
        ::EnableWindow(top, FALSE);
        // Noted only when this task did the disabling, so closeWindow does not enable a window
        // that was already disabled by others.
        disabledWindow = top;
    }
}

void QQLoginTask::onCancel() {
    pageSignal.reset();
    closedSignal.reset();
    userInfoEnded.reset();
    userInfoTask.reset();
    closeWindow();
    completeCancel();
}

void QQLoginTask::onPage(const QQLoginParams& values) {
    closedSignal.reset();
    pageSignal.reset();
    closeWindow();
    if (!ending()) return;
    params = values;
    const int64_t expiryTime = static_cast<int64_t>(std::time(nullptr)) + kQQCookieLifeSeconds;
    expiry = std::to_string(expiryTime);
    NData::ExchangeList* sites = NData::ExchangeList::getInstance();
    std::shared_ptr<NData::Exchange> site = sites ? sites->find(kQQSite) : nullptr;
    cookieStore = std::make_shared<API::CookieStore>();
    for (const std::string& line : sessionCookieLines(site ? site->webHost : std::string(), params, expiryTime))
        cookieStore->addCookieLine(line);
    // This result ends the task as a success without asking for user information, so no account is
    // registered on this path.
    if (params.resultCode == "1") {
        finish();
        return;
    }
    userInfoTask = std::make_shared<UserInfoRequestTask>(kQQSite, cookieStore);
    // Subscribed before the task is added, so its end cannot be missed. All three endings go to
    // one handler, which tells them apart by state.
    userInfoEnded = userInfoTask->stateChanged.subscribe([this](const OS::Task& t) {
        const OS::TaskState s = t.getState();
        if (s == OS::TASK_SUCCEEDED || s == OS::TASK_FAILED || s == OS::TASK_CANCELLED) onUserInfoEnded();
    });
    std::shared_ptr<OS::Task> task = userInfoTask;
    OS::TaskManager::getInstance()->addTask(task);
}

void QQLoginTask::onClosed(QQLoginWnd::Ending e) {
    pageSignal.reset();
    closedSignal.reset();
    closeWindow();
    if (!ending()) return;
    // Both endings fail the task; the text alone tells a user who closed the window from a page
    // that did not work.
    errorText = e == QQLoginWnd::Ending::UserClosed ? L"登录取消" : L"QQ登录页面无法打开";
    fail(std::make_shared<OS::Exception>());
}

void QQLoginTask::onUserInfoEnded() {
    // Holds the task past the reset, as its response and cookies are read below.
    std::shared_ptr<UserInfoRequestTask> task = userInfoTask;
    userInfoEnded.reset();
    userInfoTask.reset();
    if (!ending() || !task) return;
    if (task->getState() != OS::TASK_SUCCEEDED || !task->getResponse()) {
        errorText = L"请求用户信息失败";
        fail(std::make_shared<OS::Exception>());
        return;
    }
    // From here the cookies are those the user information task holds, and login is given these.
    cookieStore = task->getCookieStore();
    userName = task->getResponse()->nickName;
    if (userName.empty()) {
        errorText = L"请求用户信息失败";
        fail(std::make_shared<OS::Exception>());
        return;
    }
    if (auto* manager = NData::AccountManager::getInstance())
        accountKey = manager->login(kQQSite, userName, false, cookieStore);
    // An empty key is taken to mean that the account is logged in already.
    if (accountKey.empty()) {
        errorText = L"该账户已经登录";
        fail(std::make_shared<OS::Exception>());
        return;
    }
    finish();
}

}  // namespace TASK
}  // namespace Velmor
