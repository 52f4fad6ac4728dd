/*
 * Runs the code form from typing to result. InitWindow enters the form in a map by window handle
 * and looks up its controls; submit checks the text, hands it to a task and follows that task's
 * state. `task` is set exactly while a submission is being followed, and both end handlers clear
 * it before they report. Success and cancelling go out through `finished`, while a failure stays
 * in the form, which can then submit again.
 */
#include "app/login/GoogleAuthWnd.h"

#include <map>

#include "app/controls/CGifUI.h"
#include "app/login/TwoStepCode.h"
#include "chart/ui/EditTabOrder.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "rest/tasks/GoogleAuthTask.h"

namespace {

// The forms that exist, by window (the login form finds its own through it).
std::map<HWND, GoogleAuthWnd*>& twoStepForms() {
    // Made on first use, so it exists before any form asks for it.
    static std::map<HWND, GoogleAuthWnd*> forms;
    return forms;
}

}  // namespace

GoogleAuthWnd::GoogleAuthWnd(GoogleAuthParams p) : params(std::move(p)) {}

GoogleAuthWnd::~GoogleAuthWnd() {
    // The callback holds `this`, so it must be gone before the members are.
    taskEnded.reset();
    // Looks for the form by pointer rather than by handle, so the entry goes even if m_hWnd no
    // longer holds the value it was entered under. The iterator comes from erase or next, which
    // keeps the loop valid while it removes.
    for (auto it = twoStepForms().begin(); it != twoStepForms().end();)
        it = it->second == this ? twoStepForms().erase(it) : std::next(it);
}

GoogleAuthWnd* GoogleAuthWnd::fromWindow(HWND hwnd) {
    auto it = twoStepForms().find(hwnd);
    return it == twoStepForms().end() ? nullptr : it->second;
}

void GoogleAuthWnd::InitWindow() {
    twoStepForms()[m_hWnd] = this;
    infoGif = dynamic_cast<CGifUI*>(m_PaintManager.FindControl(L"info_gif"));
    infoLabel = m_PaintManager.FindControl(L"info_label");
    totpEdit = m_PaintManager.FindControl(L"totpEdit");
    loginButton = m_PaintManager.FindControl(L"googleLoginBtn");
    inputLabel = m_PaintManager.FindControl(L"input_label");
    TwoStepCode::attach(dynamic_cast<CEditUI*>(totpEdit));
    // Once the form is on the screen the code can be typed at once.
    handler.post([this] {
        if (totpEdit) totpEdit->SetFocus();
    });
}

std::wstring GoogleAuthWnd::getInfoText() const {
    return infoLabel && infoLabel->IsVisible() ? std::wstring(infoLabel->GetText()) : std::wstring();
}

bool GoogleAuthWnd::isSubmitting() const { return task != nullptr; }

GoogleAuthFinshedParams GoogleAuthWnd::finishedParams(const std::string& accountKey,
                                                      const std::wstring& errorText) const {
    GoogleAuthFinshedParams out;
    out.accountKey = accountKey;
    out.errorText = errorText;
    out.loginName = params.loginName;
    out.site = params.site;
    out.cookieStore = params.cookieStore;
    out.remember = params.remember;
    return out;
}

void GoogleAuthWnd::showInfo(const wchar_t* icon, const std::wstring& text) {
    // The icon decides what counts as a failure: only the x icon sets the flag, so a hint shown
    // with the info icon, such as the one for an empty code, clears it again.
    failureShown = std::wstring(icon) == L"vq_login_x.png";
    if (infoGif) {
        infoGif->stop();
        infoGif->SetBkImage(icon);
        infoGif->SetVisible(true);
    }
    if (infoLabel) {
        infoLabel->SetText(text.c_str());
        infoLabel->SetVisible(true);
    }
}

void GoogleAuthWnd::submit() {
    // One submission at a time: a second call while a task is followed does nothing.
    if (task) return;
    std::wstring typed = totpEdit ? std::wstring(totpEdit->GetText()) : std::wstring();
    if (typed.empty()) {
        if (totpEdit) totpEdit->SetFocus();
        showInfo(L"vq_login_info.png", L"请输入您的Goolge验证码");
        return;
    }
    // A pasted text that is no code is kept for the user to see and set right, never sent.
    if (const wchar_t* refusal = TwoStepCode::refusalOf(typed)) {
        if (totpEdit) totpEdit->SetFocus();
        showInfo(L"vq_login_info.png", refusal);
        return;
    }
    if (loginButton) loginButton->SetEnabled(false);
    std::string code = Velmor::Util::wideToAnsi(typed);
    task = std::make_shared<Velmor::API::GoogleAuthTask>(params.site, code, params.cookieStore, params.remember,
                                                         params.loginName);
    // Erased only after the task has been built from it; the other way round the task would be
    // given an erased code.
    Velmor::Util::secureErase(code);
    if (totpEdit) totpEdit->SetText(L"");
    if (inputLabel) inputLabel->SetVisible(true);
    // Subscribed before the task is added below, so that an early end is not missed. Other states
    // than these three are passed over.
    taskEnded = task->stateChanged.subscribe([this](const Velmor::OS::Task& t) {
        const Velmor::OS::TaskState s = t.getState();
        if (s == Velmor::OS::TASK_SUCCEEDED) onTaskSucceeded();
        else if (s == Velmor::OS::TASK_FAILED || s == Velmor::OS::TASK_CANCELLED) onTaskFailed();
    });
    // A second reference of the base type: the task stays alive through addTask even if an end
    // handler resets `task` meanwhile.
    std::shared_ptr<Velmor::OS::Task> started = task;
    Velmor::OS::TaskManager::getInstance()->addTask(started);
}

void GoogleAuthWnd::onTaskSucceeded() {
    // Keeps the task alive past the reset, since its account key is still read below. The members
    // are cleared before listeners are told, so isSubmitting is already false for them.
    std::shared_ptr<Velmor::API::GoogleAuthTask> done = task;
    taskEnded.reset();
    task.reset();
    if (done->getAccountKey().empty()) {
        // The account was logged in already: nothing was registered.
        finished.notify(finishedParams(std::string(), L"该账户已经登录"));
        return;
    }
    finished.notify(finishedParams(done->getAccountKey(), std::wstring()));
}

void GoogleAuthWnd::onTaskFailed() {
    std::shared_ptr<Velmor::API::GoogleAuthTask> done = task;
    taskEnded.reset();
    task.reset();
    // The button is enabled again only here; after a success it stays disabled, and Enter, which
    // looks at the button, then submits nothing.
    if (loginButton) loginButton->SetEnabled(true);
    showInfo(L"vq_login_x.png", done->getErrorText());
}

void GoogleAuthWnd::cancel() {
    // Dropped first, so that a task still running cannot report a second result after the
    // cancelled one. The task itself is let go, not told to stop.
    taskEnded.reset();
    task.reset();
    finished.notify(finishedParams(std::string(), L"登录取消"));
    Close(IDCANCEL);
}

void GoogleAuthWnd::Notify(TNotifyUI& msg) {
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (msg.sType == L"click" && name == L"closebtn") {
        cancel();
        return;
    }
    if (msg.sType == L"click" && name == L"googleLoginBtn") {
        submit();
        return;
    }
    if (msg.sType == L"textchanged") {
        // The hint over the edit shows only while the edit is empty. An earlier message is hidden
        // on each change, and the check below brings one back if the new text is refused.
        const std::wstring typed = totpEdit ? std::wstring(totpEdit->GetText()) : std::wstring();
        if (inputLabel) inputLabel->SetVisible(typed.empty());
        if (infoGif) infoGif->SetVisible(false);
        if (infoLabel) infoLabel->SetVisible(false);
        failureShown = false;
        // Said at once: the text stays as pasted until the user sets it right.
        if (const wchar_t* refusal = TwoStepCode::refusalOf(typed)) showInfo(L"vq_login_info.png", refusal);
    }
    OWindowImplBase::Notify(msg);
}

LRESULT GoogleAuthWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // A dialog's order, as on the login form: the code, then 验证, and round again; read before
    // the window's own Tab rule, which knows only fields and would keep Tab on the code.
    if (EditTabOrder::isTabPress(uMsg, wParam, lParam)) {
        // The high bit of GetKeyState means the key is down, so this argument is true for a plain
        // Tab and false for Shift+Tab.
        EditTabOrder::moveFocus(m_PaintManager, (::GetKeyState(VK_SHIFT) & 0x8000) == 0, {loginButton});
        bHandled = true;
        return 0;
    }
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) {
        // A disabled button means a submission is running or has succeeded; Enter then leaves
        // bHandled as it came.
        if (loginButton && loginButton->IsEnabled()) {
            submit();
            bHandled = true;
        }
        return 0;
    }
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        cancel();
        bHandled = true;
        return 0;
    }
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}
