#pragma once
// What a refused password login means. The exchange answers a login with a result code; each
// refusal the client knows becomes a failure of its own class, told apart by class id, and
// the login window shows the text that goes with it.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Exception.h"

namespace Velmor {
namespace API {

// The account asks for its authenticator code before the login counts (result code 1).
class TwoStepVerificationNeededException : public OS::Exception {
    VELMOR_CLASS_ID(TwoStepVerificationNeededException, OS::Exception)
};
// The login name or the password is not of a form the exchange accepts (-1).
class InvalidFormatException : public OS::Exception {
    VELMOR_CLASS_ID(InvalidFormatException, OS::Exception)
};
// Too many failed logins of late (-2).
class TriedTooManyTimesException : public OS::Exception {
    VELMOR_CLASS_ID(TriedTooManyTimesException, OS::Exception)
};
// Wrong name or password (-4), with the tries the exchange still allows.
class InvalidPasswordException : public OS::Exception {
    VELMOR_CLASS_ID(InvalidPasswordException, OS::Exception)
public:
    explicit InvalidPasswordException(int32_t tries = 0) : remainingTries(tries) {}
    int32_t remainingTries;
};
// The account is frozen (-5).
class AccountDisabledException : public OS::Exception {
    VELMOR_CLASS_ID(AccountDisabledException, OS::Exception)
};
// The exchange misses the referer (-100).
class InvalidRefererException : public OS::Exception {
    VELMOR_CLASS_ID(InvalidRefererException, OS::Exception)
};
// Any other refusal: a result code the client does not know, or an exchange that kept
// asking for the login again. Nothing was registered.
class LoginRefusedException : public OS::Exception {
    VELMOR_CLASS_ID(LoginRefusedException, OS::Exception)
public:
    explicit LoginRefusedException(int32_t code = 0) : resultCode(code) {}
    int32_t resultCode;
};

// Result codes of "api/userLogin.do".
namespace LoginCode {
constexpr int32_t kAccepted = 0;
constexpr int32_t kTwoStep = 1;
constexpr int32_t kBadFormat = -1;
constexpr int32_t kTooManyTries = -2;
constexpr int32_t kSendAgain = -3;  // the exchange set fresh cookies: the same login once more
constexpr int32_t kWrongPassword = -4;
constexpr int32_t kDisabled = -5;
constexpr int32_t kNoReferer = -100;
}  // namespace LoginCode

// The failure of a refusal code, or null for a code that is no refusal of the table.
std::shared_ptr<OS::Exception> loginFailureFor(int32_t resultCode, int32_t errorNum);

// How the login window shows a failure: its text and whether it is a notice (the two-step
// request) rather than an error.
struct LoginFailureText {
    std::wstring text;
    bool notice = false;
};
// The first class of the table the failure is an instance of decides; anything else (the
// transport's failures) is a network failure.
LoginFailureText loginFailureText(const OS::Exception* failure);

}  // namespace API
}  // namespace Velmor
