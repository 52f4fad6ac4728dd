/*
 * Maps a login's result code to an exception class, and that class to the text a window shows. The
 * two steps are separate because the exception travels between them: its class id carries the
 * meaning, and the wrong-password class also brings the number of tries that its text quotes.
 */
#include "rest/tasks/LoginFailures.h"

#include "core/StringUtil.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(TwoStepVerificationNeededException);
VELMOR_DEFINE_CLASS_ID(InvalidFormatException);
VELMOR_DEFINE_CLASS_ID(TriedTooManyTimesException);
VELMOR_DEFINE_CLASS_ID(InvalidPasswordException);
VELMOR_DEFINE_CLASS_ID(AccountDisabledException);
VELMOR_DEFINE_CLASS_ID(InvalidRefererException);
VELMOR_DEFINE_CLASS_ID(LoginRefusedException);

std::shared_ptr<OS::Exception> loginFailureFor(int32_t resultCode, int32_t errorNum) {
    switch (resultCode) {
        case LoginCode::kTwoStep: return std::make_shared<TwoStepVerificationNeededException>();
        case LoginCode::kBadFormat: return std::make_shared<InvalidFormatException>();
        case LoginCode::kTooManyTries: return std::make_shared<TriedTooManyTimesException>();
        case LoginCode::kWrongPassword: return std::make_shared<InvalidPasswordException>(errorNum);
        case LoginCode::kDisabled: return std::make_shared<AccountDisabledException>();
        case LoginCode::kNoReferer: return std::make_shared<InvalidRefererException>();
        // Accepted (0), send-again (-3) and unknown codes such as -7 all give null, so the caller
        // must tell them apart itself.
        default: return nullptr;
    }
}

LoginFailureText loginFailureText(const OS::Exception* e) {
    // A null failure skips the table and gets the network text at the end.
    if (e) {
        // Only this entry sets notice; the others leave it false.
        if (e->isInstanceOf(TwoStepVerificationNeededException::classId)) return {L"需要二次验证", true};
        if (e->isInstanceOf(InvalidFormatException::classId)) return {L"邮箱或密码不合法"};
        if (e->isInstanceOf(TriedTooManyTimesException::classId)) return {L"频繁登录错误"};
        if (e->isInstanceOf(InvalidPasswordException::classId)) {
            // The class id test makes the cast valid. With 3 tries left the text ends in
            // "您还有3次机会".
            const int32_t tries = static_cast<const InvalidPasswordException*>(e)->remainingTries;
            return {L"用户名或密码错误,您还有" + Util::intToWString(tries) + L"次机会"};
        }
        if (e->isInstanceOf(AccountDisabledException::classId)) return {L"账户被冻结"};
        if (e->isInstanceOf(InvalidRefererException::classId)) return {L"Referer参数缺失"};
        if (e->isInstanceOf(LoginRefusedException::classId)) return {L"登录失败"};
    }
    return {L"网络连接异常，请尝试重新登录"};
}

}  // namespace API
}  // namespace Velmor
