#include "model/Exchange.h"

#include "core/Exception.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Exchange);

namespace {
// Host names are ASCII; widening them byte by byte is exact.
std::wstring widenAscii(const std::string& s) { return std::wstring(s.begin(), s.end()); }
}  // namespace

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
        throw OS::Exception();
    }
    const bool hasPort = push.find(':') != std::string::npos;
    pushUrl = "https://" + push + (hasPort ? "" : ":" + std::to_string(PUSH_PORT));
    registerUrl = L"https://" + widenAscii(webHost) + L"/user/register.do";
    resetPasswordUrl = L"https://" + widenAscii(webHost) + L"/user/reset.do";
}

}  // namespace NData
}  // namespace Velmor
