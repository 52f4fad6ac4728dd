#pragma once
// The account's balances and user flags.
// Private POST "api/getAssets.do".

#include <memory>
#include <string>

#include "rest/ApiResponse.h"
#include "rest/HttpRequest.h"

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

class GetAssetsRequest : public PrivateRequestKind<GetAssetsRequest, GetAssetsResponse> {
    VELMOR_CLASS_ID(GetAssetsRequest, OS::Object)
public:
    class Url : public VelmorUrl {
    public:
        // "isClient" is sent a second time.
        explicit Url(const std::string& site);
        static std::shared_ptr<API::Url> create(const std::string& site);
    };

    explicit GetAssetsRequest(std::shared_ptr<NData::Account> account);

    int getMethod() const override { return 1; }
    std::shared_ptr<OS::Object> parseResponse(const std::string& body) override;

    // The figures are read whatever the envelope says.
    static std::shared_ptr<GetAssetsResponse> decode(const std::string& body);
};

}  // namespace API
}  // namespace Velmor
