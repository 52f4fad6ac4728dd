#pragma once
// The login form of the login window: site, login name, password, remember choice, the login,
// register, forgotten-password and QQ buttons, and one information line (an icon and a text).
//
// A password login chains its steps, each a task of the task manager started when the one
// before succeeded: the login itself (LoginTask; a two-step code asked for opens the two-step
// form over this one), the account's configuration, its user information, and then the
// account becomes the current one (the login window closes on that). A QQ login starts with
// the QQ sign-in page (QQLoginTask) and joins the same chain. Any failure shows its text and
// makes the form editable again; nothing is retried.
//
// Only one login runs at a time: while one runs (not idle) the controls are disabled and
// neither a second click nor Enter starts another. The password is read from its edit when
// a login starts and is emptied from the edit once the login has been sent.
//
// Tab goes round the form as in a dialog: login name, password, 记住账号, 登录 (Space works
// the button that has the keyboard, which is framed); Shift+Tab from the password reaches the
// login name with the caret at its end, nothing selected.
//
// The login window listens to `loginSignal`: kLoginRequested (the user asked to log in) and
// kLoginFailed (the form must become editable again).
//
// Ownership: made with `new` by the login window as its child; deletes itself after its final
// message. Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"
#include "model/CookieStore.h"

class CGifUI;
class GoogleAuthWnd;
struct GoogleAuthFinshedParams;

namespace Velmor {
namespace API {
class LoginTask;
class UserConfigRequestTask;
}  // namespace API
namespace TASK {
class QQLoginTask;
class UserInfoRequestTask;
}  // namespace TASK
}  // namespace Velmor

class UILoginPanel : public OWindowImplBase {
public:
    enum Signal { kLoginRequested = 0, kLoginFailed = 1 };
    static constexpr int kTwoStepWidth = 350;
    static constexpr int kTwoStepHeight = 347;

    UILoginPanel();

    // Starts a password login unless one runs or the form is refused (then it says why).
    void login();
    // Enables every control again, stops the progress icon and hides the information line.
    void resetForm();
    // Fills the form from the remembered login the account list selected.
    void fillFromRememberedAccount();
    // Puts the keyboard into the form's first empty field: the login name, or the password
    // once the name is there (also when both hold text). Nothing while a login runs.
    void focusFirstEmptyField();
    // Whether one of the form's two fields has the keyboard.
    bool fieldHasFocus() const;
    // Starts a QQ login (the sign-in page in its own window) unless a login runs.
    void loginWithQQ();
    bool isIdle() const { return idle; }

    // The site the options choose: "cn" or "com".
    std::string siteCode() const;
    std::wstring getInfoText() const;
    // Whether the information line shows the failure icon (else the notice or progress look).
    bool showsFailure() const { return look == Look::Failure; }
    bool showsNotice() const { return look == Look::Notice; }
    bool showsProgress() const { return look == Look::Progress; }
    // The two-step form opened last, while it exists.
    GoogleAuthWnd* getTwoStepWindow() const;

    Velmor::OS::ListenerList<void(int)> loginSignal;

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    ~UILoginPanel() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUILoginPanel"; }
    CDuiString GetSkinFile() override { return L"login_panel.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    enum class Look { None, Progress, Notice, Failure };

    // Whether a field, 记住账号 or 登录 has the keyboard: the stops of the form's Tab order.
    bool stopHasFocus() const;
    void moveAlongForm(bool forward);
    bool validateForm();
    void setBusy();
    void showProgress(const std::wstring& text);
    void showNotice(const std::wstring& text);
    void showFailure(const std::wstring& text);
    void showInfo(Look kind, const std::wstring& text);
    void hideInfo();
    void updatePlaceholders();
    void openSitePage(bool registerPage);
    void closeQQWindow();
    void failWith(const std::wstring& text, bool notice);

    void onLoginSucceeded();
    void onLoginFailed();
    void startUserConfig(const std::string& site, const std::string& accountKey,
                         const std::shared_ptr<Velmor::API::CookieStore>& cookies);
    void onUserConfigSucceeded();
    void onUserConfigFailed();
    void onUserInfoSucceeded();
    void onUserInfoFailed();
    void openTwoStep(const std::string& loginName, const std::shared_ptr<Velmor::API::CookieStore>& cookies);
    void onTwoStepFinished(const GoogleAuthFinshedParams& params);
    void onQQSucceeded();
    void onQQFailed();

    bool idle = true;
    Look look = Look::None;
    CControlUI* cnOption = nullptr;
    CControlUI* comOption = nullptr;
    CControlUI* loginNameLabel = nullptr;
    CControlUI* loginNameEdit = nullptr;
    CControlUI* passwordLabel = nullptr;
    CControlUI* passwordEdit = nullptr;
    CControlUI* rememberOption = nullptr;
    CControlUI* rememberLabel = nullptr;
    CControlUI* loginButton = nullptr;
    CControlUI* registerButton = nullptr;
    CControlUI* forgetPasswordButton = nullptr;
    CGifUI* infoGif = nullptr;
    CControlUI* infoLabel = nullptr;
    CControlUI* qqLoginButton = nullptr;
    HWND twoStepWindow = nullptr;

    // The step that runs now, and its two end lists.
    std::shared_ptr<Velmor::API::LoginTask> loginTask;
    std::shared_ptr<Velmor::API::UserConfigRequestTask> userConfigTask;
    std::shared_ptr<Velmor::TASK::UserInfoRequestTask> userInfoTask;
    std::shared_ptr<Velmor::TASK::QQLoginTask> qqTask;
    Velmor::OS::Subscription stepSucceeded;
    Velmor::OS::Subscription stepFailed;
    Velmor::OS::Subscription twoStepFinished;
};
