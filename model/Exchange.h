#pragma once
// One site of the exchange: "cn" (prices in CNY) or "com" (prices in USD), with its hosts,
// account pages and currency.
//
// Threading: filled once when the site list is made, immutable afterwards; readable from
// any thread.

#include <string>

#include "core/Object.h"

namespace Velmor {
namespace NData {

class Exchange : public OS::Object {
    VELMOR_CLASS_ID(Exchange, OS::Object)
public:
    // webHost and pushHost are deployment values; pushHost may carry a ":port" that
    // replaces the standard push port.
    Exchange(const std::string& siteCode, const std::string& webHost, const std::string& pushHost);

    // The key of a site in its list is its code.
    const std::string& getName() const { return siteCode; }
    std::wstring getCurrencySign() const { return currencySign; }

    static const int PUSH_PORT = 10442;

    std::string siteCode;
    std::wstring displayName;
    std::string webHost;
    std::string pushUrl;
    std::wstring registerUrl;
    std::wstring resetPasswordUrl;
    std::wstring currency;
    std::wstring currencySign;
};

}  // namespace NData
}  // namespace Velmor
