#pragma once
// The two-step code form. It covers the login form when the exchange asks for the account's
// authenticator code (after a password login, or after a QQ sign-in), submits the code
// (GoogleAuthTask: the code, then the user information, then the account is registered) and
// tells the login form through `finished`: the registered account's key, or the text
// "登录取消" when the user gave up (Esc or its close button). A refused code shows its text
// and the form may be submitted again.
//
// The code is read from its edit only when it is submitted, and the edit is emptied then. The
// edit takes digits only; a code pasted as its authenticator shows it ("246 810") goes in as
// its six digits, and any other pasted text stays as it was copied, refused with its reason
// (TwoStepCode.h): nothing is sent while the edit holds it.
//
// Tab goes round the form as in a dialog: the code, then 验证 (framed while it has the
// keyboard; Space works it), and back to the code with its text selected.
//
// Ownership: made with `new` by the login form as its child; deletes itself after its final
// message. A form closed while its task runs stops following the task (its end reaches
// nobody). Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"
#include "model/CookieStore.h"

class CGifUI;

namespace Velmor {
namespace API {
class GoogleAuthTask;
}
}  // namespace Velmor

// What the login form hands over.
struct GoogleAuthParams {
    std::string loginName;  // empty for a QQ login
    std::string site;
    std::shared_ptr<Velmor::API::CookieStore> cookieStore;  // of the answer that asked for the code
    bool remember = false;
};

// What the form tells when it is done.
struct GoogleAuthFinshedParams {
    std::string accountKey;  // empty when cancelled
    std::wstring errorText;  // empty on success, "登录取消" when cancelled
    std::string loginName;
    std::string site;
    std::shared_ptr<Velmor::API::CookieStore> cookieStore;
    bool remember = false;
};

class GoogleAuthWnd : public OWindowImplBase {
public:
    explicit GoogleAuthWnd(GoogleAuthParams params);

    // The form of a window handle, while it exists.
    static GoogleAuthWnd* fromWindow(HWND hwnd);

    void submit();
    void cancel();
    std::wstring getInfoText() const;
    bool showsFailure() const { return failureShown; }
    bool isSubmitting() const;

    Velmor::OS::ListenerList<void(const GoogleAuthFinshedParams&)> finished;

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    ~GoogleAuthWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VqUIGoogleLoginFrame"; }
    CDuiString GetSkinFile() override { return L"googlelogin.xml"; }
    void InitWindow() override;

private:
    GoogleAuthFinshedParams finishedParams(const std::string& accountKey, const std::wstring& errorText) const;
    void showInfo(const wchar_t* icon, const std::wstring& text);
    void onTaskSucceeded();
    void onTaskFailed();

    GoogleAuthParams params;
    CGifUI* infoGif = nullptr;
    CControlUI* infoLabel = nullptr;
    CControlUI* totpEdit = nullptr;
    CControlUI* loginButton = nullptr;
    CControlUI* inputLabel = nullptr;
    bool failureShown = false;
    std::shared_ptr<Velmor::API::GoogleAuthTask> task;
    Velmor::OS::Subscription taskEnded;
};
