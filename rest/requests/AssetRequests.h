#pragma once
// Requests apart from the order families: the account's balances and user flags, the
// activity banner, the futures auto-convert flag, the version check and the USD/CNY rate.

#include <cstdint>
#include <memory>
#include <string>

#include "rest/requests/RequestKind.h"
#include "rest/requests/RequestParams.h"

namespace Velmor {
namespace API {

// Nine figures of one currency, in this order.
struct CurrencyBalances {
    double tradeAvailable = 0;
    double tradeFrozen = 0;
    double tradeBorrowed = 0;
    double lendAvailable = 0;
    double lendFrozen = 0;
    double lendLent = 0;
    double futureMaxBalance = 0;
    double maxBalance = 0;
    double lendInterest = 0;
};

struct AccountAssets {
    int32_t tradePasswordRequired = 0;
    std::string nickName;
    std::string uuid;
    bool isSubUser = false, isBindIdentity = false, isUserDetail = false, isFuture = false,
         isVerifyEmail = false, isBindPhone = false, isSetTradePwd = false;
    int32_t authTrade = 0;
    CurrencyBalances cash;  // "cny" or "usd"
    CurrencyBalances btc;
    CurrencyBalances ltc;
    CurrencyBalances eth;
    double total = 0;
    double net = 0;
};

class GetAssetsResponse : public ApiResponse {
    VELMOR_CLASS_ID(GetAssetsResponse, ApiResponse)
public:
    AccountAssets assets;
};

class ActivityResponse : public OS::Object {
    VELMOR_CLASS_ID(ActivityResponse, OS::Object)
public:
    bool success = false;
    std::string url;
    std::string imagePath;
};

class CheckVersionResponse : public OS::Object {
    VELMOR_CLASS_ID(CheckVersionResponse, OS::Object)
public:
    // A reply without "resultCode" offers nothing: it is not read as code 0.
    bool hasResultCode = false;
    int32_t resultCode = 0;
    std::wstring context;
    std::string md5;
    std::string path;
    std::string version;
};

class TickerInfoResponse : public OS::Object {
    VELMOR_CLASS_ID(TickerInfoResponse, OS::Object)
public:
    // Whether the reply carried "usdCnyRate" as a number; without it the rate below is only
    // the default and must not replace the one in use.
    bool hasRate = false;
    double usdCnyRate = 1.0;
};

// "isClient" a second time. The figures are read whatever the envelope says; the cash group
// takes the currency of the account's site only ("cny" on "cn", "usd" on "com"), never a mix
// of both. A reply that is not a JSON object fails.
struct GetAssetsKind : KindOf<SiteParam, GetAssetsResponse, std::shared_ptr<NData::Account>> {
    static constexpr KindInfo info{"GetAssetsRequest", "api/getAssets.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api};
    static void write(Url& url, const Param& p);
    static void read(const Json::Value& root, Response& r, const Context&);
};

// On "result" true: the first element of "advertisementList" that has both "url" and
// "imagePath".
struct ActivityKind : KindOf<SiteParam, ActivityResponse> {
    static constexpr KindInfo info{"ActivityRequest", "api/getAdvertisementList.do", HttpsExchange::kGet,
                                   Access::Public, Envelope::None};
    static void read(const Json::Value& root, Response& r, const Context&);
};

struct AutoConvertKind : KindOf<AutoConvertParam, EnvelopeReply<AutoConvertKind>> {
    static constexpr KindInfo info{"AutoConvertRequest", "future/api/autoConvert.do", HttpsExchange::kPost,
                                   Access::Private, Envelope::Api, Effect::MovesMoney};
    static constexpr Field<Param> fields[]{{"flag", &Param::flag}};
};

struct CheckVersionKind : KindOf<SiteParam, CheckVersionResponse> {
    static constexpr KindInfo info{"CheckVersionRequest", "api/checkVersion.do", HttpsExchange::kPost,
                                   Access::Public, Envelope::None};
    static void read(const Json::Value& root, Response& r, const Context&);
};

// Always asked of the "com" site.
struct TickerInfoKind : KindOf<TickerInfoParam, TickerInfoResponse> {
    static constexpr KindInfo info{"TickerInfoRequest", "future/api/allTicker.do", HttpsExchange::kGet,
                                   Access::Public, Envelope::None};
    static std::string siteOf(const Param&) { return "com"; }
    static void read(const Json::Value& root, Response& r, const Context&);
};

using GetAssetsRequest = Request<GetAssetsKind>;
using ActivityRequest = Request<ActivityKind>;
using AutoConvertRequest = Request<AutoConvertKind>;
using AutoConvertResponse = AutoConvertKind::Response;
using CheckVersionRequest = Request<CheckVersionKind>;
using TickerInfoRequest = Request<TickerInfoKind>;

extern template class Request<GetAssetsKind>;
extern template class Request<ActivityKind>;
extern template class Request<AutoConvertKind>;
extern template class Request<CheckVersionKind>;
extern template class Request<TickerInfoKind>;

}  // namespace API
}  // namespace Velmor
