/*
 * Derives a site's names, currency and page addresses from its code and two hosts, all within the
 * constructor.
 */
#include "model/Exchange.h"

#include "core/Exception.h"
#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Exchange);

Exchange::Exchange(const std::string& code, const std::string& web, const std::string& push)
    : siteCode(code), webHost(web) {
    if (code == "cn") {
        displayName = L"中国站";
        currency = L"CNY";
        currencySign = L"\u00A5";
    } else if (code == "com") {
        displayName = L"国际站";
        currency = L"USD";
        currencySign = L"$";
    } else {
        // An unknown code throws, so no site exists without a currency.
        throw OS::Exception();
    }
    // A push host "h" gets ":10442" appended, while "h:9000" keeps its own port.
    const bool hasPort = push.find(':') != std::string::npos;
    pushUrl = "https://" + push + (hasPort ? "" : ":" + std::to_string(PUSH_PORT));
    registerUrl = L"https://" + Util::ansiToWide(webHost) + L"/user/register.do";
    resetPasswordUrl = L"https://" + Util::ansiToWide(webHost) + L"/user/reset.do";
}

}  // namespace NData
}  // namespace Velmor
