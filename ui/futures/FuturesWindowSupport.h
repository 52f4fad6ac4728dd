#pragma once
// Small things every futures window and pane needs: the account the windows act for, the
// coin word ("BTC" or "LTC") of a frame's contract, the colours the futures windows share,
// and the fixed widths of number labels.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "platform/dui/UIlib.h"

namespace Velmor {
namespace NData {
class Account;
class Frame;
}  // namespace NData
}  // namespace Velmor

namespace FuturesUi {

// Colours of the futures windows (ARGB).
constexpr DWORD kBuyGreen = 0xFF03A103;
constexpr DWORD kBuyGreenHot = 0xFF2CB321;
constexpr DWORD kSellRed = 0xFFF04832;
constexpr DWORD kSellRedHot = 0xFFFF5F44;
constexpr DWORD kDisabledGrey = 0xFFB4B6BA;
constexpr DWORD kActionBlue = 0xFF0000FF;
constexpr DWORD kNeutralText = 0xFF444444;
// Text colours of list cells, in the form the "textcolor" attribute takes.
constexpr const wchar_t* kGreenText = L"#FF068814";
constexpr const wchar_t* kRedText = L"#FFFF0000";
constexpr const wchar_t* kGreyText = L"#FFAAAAAA";
constexpr const wchar_t* kNeutralTextAttr = L"#FF444444";

// The current account of the account list, or null when none is current.
std::shared_ptr<Velmor::NData::Account> currentAccount();
// "BTC" when the coin key names a BTC coin or contract, else "LTC".
std::string coinWordOf(const std::string& coinKey);
// The coin word of the frame's coin (an empty key reads as "LTC", as the model does).
std::string coinWordOf(const Velmor::NData::Frame& frame);
// The frame of the first part of a window's name ("frame0" of "frame0.x").
std::shared_ptr<Velmor::NData::Frame> frameOf(const std::string& name);

// Gives a number label the fixed width of `perChar` pixels for each character of its text.
void setTextWithWidth(CControlUI* label, const std::wstring& text, int perChar = 7);
// The value of a decimal text as the order forms read it: plain digits with at most one
// point, never the C locale; anything else (signs, exponents, blanks, nothing) reads as 0.
double readDecimal(const std::wstring& text);

// What a window says when the task manager refused its request because the same request of
// the account is still on its way.
constexpr const wchar_t* kBusyText = L"上一笔操作尚未完成,请稍候";

// The text of a failed money request: `prefix` and the refusal's message when the exchange
// answered; when it did not (or the answer could not be read), only what the task says
// about the unknown outcome, never the prefix that would call it a failure.
template <typename T>
std::wstring failureText(const std::wstring& prefix, const T& task) {
    if (task.getResponse()) return prefix + task.getErrorText();
    return task.getErrorText().empty() ? prefix : task.getErrorText();
}

// A control's user data as text of the system code page (UTF-8 here).
std::string userDataOf(CControlUI* control);

template <typename T>
T* findControl(CPaintManagerUI& manager, const wchar_t* name) {
    return dynamic_cast<T*>(manager.FindControl(name));
}
// A named control inside a subtree (a list row) of a window.
template <typename T>
T* findSubControl(CPaintManagerUI& manager, CControlUI* parent, const wchar_t* name) {
    return parent ? dynamic_cast<T*>(manager.FindSubControlByName(parent, name)) : nullptr;
}

}  // namespace FuturesUi
