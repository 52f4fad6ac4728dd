#include "app/login/UILoginPanel.h"

#include "app/controls/CGifUI.h"
#include "app/login/GoogleAuthWnd.h"
#include "app/login/QQLoginTask.h"
#include "app/login/QQLoginWnd.h"
#include "chart/ui/EditTabOrder.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountNamedObject.h"
#include "model/ExchangeList.h"
#include "platform/system/system.h"
#include "rest/tasks/LoginTask.h"
#include "rest/tasks/UserConfigRequestTask.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "store/RawAccountList.h"

using Velmor::OS::Task;
using Velmor::OS::TaskManager;

namespace {

const wchar_t kLoggingInText[] = L"登录中，请稍候...";
const wchar_t kFetchingText[] = L"获取用户信息...";
const wchar_t kTwoStepText[] = L"需要二次验证";
const wchar_t kAlreadyLoggedInText[] = L"该账户已经登录";

std::wstring editText(CControlUI* edit) { return edit ? std::wstring(edit->GetText()) : std::wstring(); }

bool isOptionSelected(CControlUI* option) {
    COptionUI* o = dynamic_cast<COptionUI*>(option);
    return o && o->IsSelected();
}

void setOptionSelected(CControlUI* option, bool selected) {
    if (COptionUI* o = dynamic_cast<COptionUI*>(option)) o->Selected(selected);
}

// Follows one step of the chain: its success, or its failure or cancellation.
Velmor::OS::Subscription followEnd(Task& task, std::function<void()> onSucceeded, std::function<void()> onFailed) {
    return task.stateChanged.subscribe([ok = std::move(onSucceeded), bad = std::move(onFailed)](const Task& t) {
        const Velmor::OS::TaskState s = t.getState();
        if (s == Velmor::OS::TASK_SUCCEEDED) ok();
        else if (s == Velmor::OS::TASK_FAILED || s == Velmor::OS::TASK_CANCELLED) bad();
    });
}

}  // namespace

UILoginPanel::UILoginPanel() = default;

UILoginPanel::~UILoginPanel() {
    stepSucceeded.reset();
    stepFailed.reset();
    twoStepFinished.reset();
    // The sign-in window goes with the login window.
    if (qqTask) qqTask->cancel();
}

void UILoginPanel::InitWindow() {
    cnOption = m_PaintManager.FindControl(L"cn_option");
    comOption = m_PaintManager.FindControl(L"com_option");
    loginNameLabel = m_PaintManager.FindControl(L"login_name_label");
    loginNameEdit = m_PaintManager.FindControl(L"login_name_edit");
    passwordLabel = m_PaintManager.FindControl(L"password_label");
    passwordEdit = m_PaintManager.FindControl(L"password_edit");
    rememberOption = m_PaintManager.FindControl(L"remember_account_option");
    rememberLabel = m_PaintManager.FindControl(L"remember_account_label");
    loginButton = m_PaintManager.FindControl(L"login_button");
    registerButton = m_PaintManager.FindControl(L"register_button");
    forgetPasswordButton = m_PaintManager.FindControl(L"forget_password_button");
    infoGif = dynamic_cast<CGifUI*>(m_PaintManager.FindControl(L"info_gif"));
    infoLabel = m_PaintManager.FindControl(L"info_label");
    qqLoginButton = m_PaintManager.FindControl(L"qq_login_button");
}

std::string UILoginPanel::siteCode() const { return isOptionSelected(cnOption) ? "cn" : "com"; }

std::wstring UILoginPanel::getInfoText() const {
    return infoLabel && infoLabel->IsVisible() ? std::wstring(infoLabel->GetText()) : std::wstring();
}

GoogleAuthWnd* UILoginPanel::getTwoStepWindow() const {
    return twoStepWindow && ::IsWindow(twoStepWindow) ? GoogleAuthWnd::fromWindow(twoStepWindow) : nullptr;
}

// ---- the information line ----

void UILoginPanel::showProgress(const std::wstring& text) { showInfo(Look::Progress, text); }
void UILoginPanel::showNotice(const std::wstring& text) { showInfo(Look::Notice, text); }
void UILoginPanel::showFailure(const std::wstring& text) { showInfo(Look::Failure, text); }

// Progress plays the loading animation; a notice and a failure show their icon.
void UILoginPanel::showInfo(Look kind, const std::wstring& text) {
    look = kind;
    if (infoGif) {
        if (kind == Look::Progress) {
            infoGif->SetBkImage(L"");
            infoGif->play();
        } else {
            infoGif->stop();
            infoGif->SetBkImage(kind == Look::Failure ? L"vq_login_x.png" : L"vq_login_info.png");
        }
        infoGif->SetVisible(true);
    }
    if (infoLabel) {
        infoLabel->SetText(text.c_str());
        infoLabel->SetVisible(true);
    }
}

void UILoginPanel::hideInfo() {
    look = Look::None;
    if (infoGif) {
        infoGif->stop();
        infoGif->SetVisible(false);
    }
    if (infoLabel) infoLabel->SetVisible(false);
}

void UILoginPanel::updatePlaceholders() {
    if (loginNameLabel) loginNameLabel->SetVisible(editText(loginNameEdit).empty());
    if (passwordLabel) passwordLabel->SetVisible(editText(passwordEdit).empty());
}

// ---- form states ----

void UILoginPanel::setBusy() {
    idle = false;
    for (CControlUI* c : {cnOption, comOption, loginNameEdit, passwordEdit, rememberOption, rememberLabel, loginButton,
                          registerButton, forgetPasswordButton, qqLoginButton})
        if (c) c->SetEnabled(false);
    showProgress(kLoggingInText);
}

void UILoginPanel::resetForm() {
    for (CControlUI* c : {cnOption, comOption, loginNameEdit, passwordEdit, rememberOption, rememberLabel, loginButton,
                          registerButton, forgetPasswordButton, qqLoginButton})
        if (c) c->SetEnabled(true);
    hideInfo();
    idle = true;
}

// Every failure makes the form editable first, then leaves its text in view.
void UILoginPanel::failWith(const std::wstring& text, bool notice) {
    stepSucceeded.reset();
    stepFailed.reset();
    // A two-step form still over the form goes: the login it belonged to has ended.
    twoStepFinished.reset();
    if (twoStepWindow && ::IsWindow(twoStepWindow)) ::PostMessageW(twoStepWindow, WM_CLOSE, IDCANCEL, 0);
    twoStepWindow = nullptr;
    loginSignal.notify(kLoginFailed);
    if (text.empty()) return;
    if (notice) showNotice(text);
    else showFailure(text);
}

void UILoginPanel::fillFromRememberedAccount() {
    Velmor::NData::RawAccountList* rows = Velmor::NData::RawAccountList::getInstance();
    if (!rows || rows->getCurrentIndex() < 0) return;
    std::shared_ptr<Velmor::NData::RawAccount> row = rows->getCurrent();
    Velmor::NData::AccountList* accounts = Velmor::NData::AccountList::getInstance();
    std::shared_ptr<Velmor::NData::Account> account = accounts ? accounts->find(row->name) : nullptr;
    // Every remembered login has its account; the row alone still names site and login.
    const std::string site = account ? account->getFirstNamePart() : row->exchange_name;
    const std::string name = account ? account->loginName : row->login_name;
    setOptionSelected(cnOption, site == "cn");
    setOptionSelected(comOption, site == "com");
    if (loginNameEdit) loginNameEdit->SetText(Velmor::Util::ansiToWide(name).c_str());
    if (passwordEdit) passwordEdit->SetText(L"");
    setOptionSelected(rememberOption, account ? account->remember : true);
    updatePlaceholders();
    hideInfo();
}

void UILoginPanel::focusFirstEmptyField() {
    if (!idle) return;
    CControlUI* field = editText(loginNameEdit).empty() ? loginNameEdit : passwordEdit;
    if (!field || !field->IsVisible() || !field->IsEnabled()) return;
    // The field may still be this form's focused control while another window (the list of
    // remembered logins, the window around the form) has the keyboard.
    if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
    field->SetFocus();
    // As a Tab leaves it: what is typed next replaces what the field holds.
    if (auto* edit = dynamic_cast<CEditUI*>(field)) edit->SetSelAll();
}

// The form's Tab order is a dialog's: login name, password, 记住账号, 登录, and round again. A
// remembered login opens with the keyboard in the password, and one Tab too many from there
// put the filled name under the keyboard with its text selected: the password typed next
// replaced the name, in clear, and went out as the login name. Shift+Tab from the password
// still reaches the name, but with the caret at its end and nothing selected, for the same
// reason.
void UILoginPanel::moveAlongForm(bool forward) {
    const bool fromPassword = passwordEdit && m_PaintManager.GetFocus() == passwordEdit;
    EditTabOrder::moveFocus(m_PaintManager, forward, {rememberLabel, loginButton});
    auto* name = dynamic_cast<CEditUI*>(loginNameEdit);
    if (fromPassword && name && m_PaintManager.GetFocus() == name) {
        const long end = static_cast<long>(editText(name).size());
        name->SetSel(end, end);
    }
}

bool UILoginPanel::stopHasFocus() const {
    if (fieldHasFocus()) return true;
    CControlUI* focused = ::GetFocus() == m_hWnd ? m_PaintManager.GetFocus() : nullptr;
    return focused && (focused == rememberLabel || focused == loginButton);
}

bool UILoginPanel::fieldHasFocus() const {
    if (::GetFocus() != m_hWnd) return false;
    CControlUI* focused = m_PaintManager.GetFocus();
    return focused && (focused == loginNameEdit || focused == passwordEdit);
}

bool UILoginPanel::validateForm() {
    const std::wstring name = editText(loginNameEdit);
    if (name.empty()) {
        if (loginNameEdit) loginNameEdit->SetFocus();
        showNotice(L"请输入您的邮箱");
        return false;
    }
    if (editText(passwordEdit).empty()) {
        if (passwordEdit) passwordEdit->SetFocus();
        showNotice(L"请输入您的密码");
        return false;
    }
    const std::string key = Velmor::NData::makeAccountKey(siteCode(), Velmor::Util::wideToAnsi(name));
    Velmor::NData::AccountList* accounts = Velmor::NData::AccountList::getInstance();
    std::shared_ptr<Velmor::NData::Account> account = accounts ? accounts->find(key) : nullptr;
    if (account && account->isLoggedIn()) {
        showNotice(kAlreadyLoggedInText);
        return false;
    }
    return true;
}

// ---- password login ----

void UILoginPanel::login() {
    // One login at a time: a second click, or Enter while one runs, starts nothing.
    if (!idle) return;
    closeQQWindow();
    if (!validateForm()) return;
    setBusy();
    std::string password = Velmor::Util::wideToAnsi(editText(passwordEdit));
    loginTask = std::make_shared<Velmor::API::LoginTask>(siteCode(), Velmor::Util::wideToAnsi(editText(loginNameEdit)),
                                                         password, isOptionSelected(rememberOption));
    Velmor::Util::secureErase(password);
    stepSucceeded = followEnd(*loginTask, [this] { onLoginSucceeded(); }, [this] { onLoginFailed(); });
    std::shared_ptr<Task> task = loginTask;
    TaskManager::getInstance()->addTask(task);
    // The password lives on only in the login's own request.
    if (passwordEdit) passwordEdit->SetText(L"");
    updatePlaceholders();
}

void UILoginPanel::onLoginSucceeded() {
    std::shared_ptr<Velmor::API::LoginTask> task = loginTask;
    stepSucceeded.reset();
    loginTask.reset();
    if (task->getAccountKey().empty()) {
        // Logged in already (a login of the same account finished meanwhile).
        failWith(kAlreadyLoggedInText, true);
        return;
    }
    startUserConfig(task->getSite(), task->getAccountKey(), task->getCookieStore());
}

void UILoginPanel::onLoginFailed() {
    std::shared_ptr<Velmor::API::LoginTask> task = loginTask;
    stepSucceeded.reset();
    loginTask.reset();
    const Velmor::OS::Exception* failure = task->getException().get();
    if (failure && failure->isInstanceOf(Velmor::API::TwoStepVerificationNeededException::classId)) {
        showNotice(kTwoStepText);
        openTwoStep(task->getLoginName(), task->getCookieStore());
        return;
    }
    const Velmor::API::LoginFailureText text = Velmor::API::loginFailureText(failure);
    failWith(text.text, text.notice);
}

void UILoginPanel::startUserConfig(const std::string& site, const std::string& accountKey,
                                   const std::shared_ptr<Velmor::API::CookieStore>& cookies) {
    Velmor::NData::AccountList* accounts = Velmor::NData::AccountList::getInstance();
    std::shared_ptr<Velmor::NData::Account> account = accounts ? accounts->find(accountKey) : nullptr;
    if (!account) {
        // Nothing was registered: the account was logged in already.
        failWith(kAlreadyLoggedInText, true);
        return;
    }
    showProgress(kFetchingText);
    userConfigTask = std::make_shared<Velmor::API::UserConfigRequestTask>(site, account, cookies);
    stepSucceeded = followEnd(*userConfigTask, [this] { onUserConfigSucceeded(); }, [this] { onUserConfigFailed(); });
    std::shared_ptr<Task> task = userConfigTask;
    TaskManager::getInstance()->addTask(task);
}

void UILoginPanel::onUserConfigSucceeded() {
    std::shared_ptr<Velmor::API::UserConfigRequestTask> task = userConfigTask;
    stepSucceeded.reset();
    userConfigTask.reset();
    userInfoTask = std::make_shared<Velmor::TASK::UserInfoRequestTask>(task->getAccount());
    stepSucceeded = followEnd(*userInfoTask, [this] { onUserInfoSucceeded(); }, [this] { onUserInfoFailed(); });
    std::shared_ptr<Task> next = userInfoTask;
    TaskManager::getInstance()->addTask(next);
}

void UILoginPanel::onUserConfigFailed() {
    userConfigTask.reset();
    failWith(L"获取用户配置信息失败", false);
}

void UILoginPanel::onUserInfoSucceeded() {
    std::shared_ptr<Velmor::TASK::UserInfoRequestTask> task = userInfoTask;
    stepSucceeded.reset();
    userInfoTask.reset();
    idle = true;
    std::shared_ptr<Velmor::NData::Account> account = task->getAccount();
    Velmor::NData::AccountManager* manager = Velmor::NData::AccountManager::getInstance();
    if (!account || !account->isLoggedIn() || !manager) {
        failWith(L"请求用户信息失败", false);
        return;
    }
    // The login window closes on this change.
    manager->setCurrentAccount(account);
}

void UILoginPanel::onUserInfoFailed() {
    userInfoTask.reset();
    failWith(L"请求用户信息失败", false);
}

// ---- two-step code ----

void UILoginPanel::openTwoStep(const std::string& loginName, const std::shared_ptr<Velmor::API::CookieStore>& cookies) {
    twoStepWindow = nullptr;
    twoStepFinished.reset();
    GoogleAuthParams params;
    params.loginName = loginName;
    params.site = siteCode();
    params.cookieStore = cookies;
    params.remember = isOptionSelected(rememberOption);
    GoogleAuthWnd* wnd = new GoogleAuthWnd(params);
    twoStepFinished = wnd->finished.subscribe([this](const GoogleAuthFinshedParams& p) { onTwoStepFinished(p); });
    if (!wnd->Create(m_hWnd, L"Velmor客户端", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                     kTwoStepWidth, kTwoStepHeight)) {
        twoStepFinished.reset();
        failWith(L"登录失败", false);
        return;
    }
    twoStepWindow = wnd->GetHWND();
}

void UILoginPanel::onTwoStepFinished(const GoogleAuthFinshedParams& params) {
    if (!params.errorText.empty()) {
        failWith(params.errorText, true);
        return;
    }
    startUserConfig(params.site, params.accountKey, params.cookieStore);
}

// ---- QQ login ----

void UILoginPanel::closeQQWindow() {
    if (QQLoginWnd* wnd = QQLoginWnd::current()) wnd->Close();
}

void UILoginPanel::loginWithQQ() {
    if (!idle) return;
    setBusy();
    qqTask = std::make_shared<Velmor::TASK::QQLoginTask>(GetHWND());
    stepSucceeded = followEnd(*qqTask, [this] { onQQSucceeded(); }, [this] { onQQFailed(); });
    std::shared_ptr<Task> task = qqTask;
    TaskManager::getInstance()->addTask(task);
}

void UILoginPanel::onQQSucceeded() {
    std::shared_ptr<Velmor::TASK::QQLoginTask> task = qqTask;
    stepSucceeded.reset();
    qqTask.reset();
    if (task->getResultCode() == "1") {
        showNotice(kTwoStepText);
        // The QQ account has no login name of its own: the two-step step names it.
        setOptionSelected(cnOption, true);
        openTwoStep(std::string(), task->getCookieStore());
        return;
    }
    startUserConfig("cn", task->getAccountKey(), task->getCookieStore());
}

void UILoginPanel::onQQFailed() {
    std::shared_ptr<Velmor::TASK::QQLoginTask> task = qqTask;
    stepSucceeded.reset();
    qqTask.reset();
    failWith(task->getErrorText(), true);
}

// ---- input ----

void UILoginPanel::openSitePage(bool registerPage) {
    Velmor::NData::ExchangeList* sites = Velmor::NData::ExchangeList::getInstance();
    std::shared_ptr<Velmor::NData::Exchange> site = sites ? sites->find(siteCode()) : nullptr;
    if (!site) return;
    const std::wstring& url = registerPage ? site->registerUrl : site->resetPasswordUrl;
    // Only the site's own https pages pass the shell's check of the hosts it may open.
    ::ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void UILoginPanel::Notify(TNotifyUI& msg) {
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (msg.sType == L"click") {
        if (name == L"login_button") loginSignal.notify(kLoginRequested);
        else if (name == L"remember_account_label") setOptionSelected(rememberOption, !isOptionSelected(rememberOption));
        else if (name == L"register_button") openSitePage(true);
        else if (name == L"forget_password_button") openSitePage(false);
        else if (name == L"qq_login_button") loginWithQQ();
        // The site's tab took the keyboard with the click: what is typed next belongs in the
        // form, not nowhere (and a Tab from there must not put a password into the e-mail).
        else if (msg.pSender == cnOption || msg.pSender == comOption) focusFirstEmptyField();
    } else if (msg.sType == L"textchanged" && (msg.pSender == loginNameEdit || msg.pSender == passwordEdit)) {
        updatePlaceholders();
        if (idle) hideInfo();
    }
    OWindowImplBase::Notify(msg);
}

LRESULT UILoginPanel::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // Read before the window's own Tab rule, and only while one of the form's stops has the
    // keyboard (not the two-step form over it): from anywhere else the login window sends a
    // Tab to the first empty field.
    if (EditTabOrder::isTabPress(uMsg, wParam, lParam) && stopHasFocus()) {
        moveAlongForm((::GetKeyState(VK_SHIFT) & 0x8000) == 0);
        bHandled = true;
        return 0;
    }
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) {
        closeQQWindow();
        loginSignal.notify(kLoginRequested);
        bHandled = true;
        return 0;
    }
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) return 1;  // the login window decides
    if (uMsg == WM_RBUTTONDOWN) {
        bHandled = true;
        return 0;
    }
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT UILoginPanel::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW && wParam) {
        fillFromRememberedAccount();
        updatePlaceholders();
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}
