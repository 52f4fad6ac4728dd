/*
 * Asks for an account's figures and flattens the nested reply into one AccountAssets. The reply
 * sorts its numbers by account, then by kind, then by currency; readGroup turns this round so that
 * each CurrencyBalances collects the figures of its own currency. decode walks three independent
 * top-level objects, "assets", "info" and "maxBalance", and skips one that is not found, which
 * leaves its fields at their zero, false or empty defaults.
 */
#include "rest/GetAssetsRequest.h"

#include "rest/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(GetAssetsResponse);
VELMOR_DEFINE_CLASS_ID(GetAssetsRequest);

GetAssetsRequest::Url::Url(const std::string& site) : VelmorUrl(site) {
    setPath("api/getAssets.do");
    addParam("isClient", "5");
}

std::shared_ptr<API::Url> GetAssetsRequest::Url::create(const std::string& site) {
    return std::make_shared<Url>(site);
}

GetAssetsRequest::GetAssetsRequest(std::shared_ptr<NData::Account> account)
    : RequestKind(std::move(account)) {}

std::shared_ptr<OS::Object> GetAssetsRequest::parseResponse(const std::string& body) {
    return decode(body);
}

namespace {

using Value = rapidjson::Value;

// Reads `object`.`group`.<currency> into the field of each currency group. The cash group
// takes "cny" and "usd" in the order given (the later one wins when both are there).
void readGroup(const Value& object, const char* group, double CurrencyBalances::*field,
               AccountAssets& a, std::initializer_list<const char*> order) {
    // Without the group, the field keeps its default in all four currencies.
    const Value* g = Json::findObject(object, group);
    if (!g) return;
    for (const char* currency : order) {
        std::string c(currency);
        // Every name other than "btc", "ltc" and "eth" lands in cash, so "cny" and "usd" share one
        // slot. With the group "frozen" of the trading account, "ltc" ends up in
        // a.ltc.tradeFrozen.
        CurrencyBalances* target = c == "btc" ? &a.btc : c == "ltc" ? &a.ltc : c == "eth" ? &a.eth : &a.cash;
        Json::readDouble(*g, currency, target->*field);
    }
}

}  // namespace

std::shared_ptr<GetAssetsResponse> GetAssetsRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    auto r = std::make_shared<GetAssetsResponse>();
    ApiResponse::parse(doc, *r);
    AccountAssets& a = r->assets;

    if (const Value* assets = Json::findObject(doc, "assets")) {
        if (const Value* lending = Json::findObject(*assets, "lending_account")) {
            readGroup(*lending, "available", &CurrencyBalances::lendAvailable, a, {"btc", "ltc", "cny", "usd"});
            // This group alone lists "eth", and it names "usd" before "cny". With cny 2 and usd 3
            // in the reply, cash.lendInterest ends as 2, while the other groups would end with 3,
            // so the order inside these lists matters.
            readGroup(*lending, "binterest", &CurrencyBalances::lendInterest, a, {"btc", "eth", "ltc", "usd", "cny"});
            readGroup(*lending, "frozen", &CurrencyBalances::lendFrozen, a, {"btc", "ltc", "cny", "usd"});
            readGroup(*lending, "lent", &CurrencyBalances::lendLent, a, {"btc", "ltc", "cny", "usd"});
        }
        if (const Value* trading = Json::findObject(*assets, "trading_account")) {
            readGroup(*trading, "available", &CurrencyBalances::tradeAvailable, a, {"btc", "ltc", "cny", "usd"});
            readGroup(*trading, "frozen", &CurrencyBalances::tradeFrozen, a, {"btc", "ltc", "cny", "usd"});
            readGroup(*trading, "borrowed", &CurrencyBalances::tradeBorrowed, a, {"btc", "ltc", "cny", "usd"});
            // "total" and "net" are single numbers beside the currency groups, so they bypass
            // readGroup.
            Json::readDouble(*trading, "total", a.total);
            Json::readDouble(*trading, "net", a.net);
        }
    }
    if (const Value* info = Json::findObject(doc, "info")) {
        Json::readInt(*info, "tradePasswordRequired", a.tradePasswordRequired);
        Json::readString(*info, "nickName", a.nickName);
        // The local has no initial value, so it is used only when readInt64 reports success. The
        // number is kept as decimal text, 42 as "42"; otherwise a.uuid stays empty.
        int64_t uuid;
        if (Json::readInt64(*info, "uuid", uuid)) a.uuid = std::to_string(uuid);
        Json::readTrue(*info, "isSubUser", a.isSubUser);
        Json::readTrue(*info, "isBindIdentity", a.isBindIdentity);
        Json::readTrue(*info, "isUserDetail", a.isUserDetail);
        Json::readTrue(*info, "isFuture", a.isFuture);
        Json::readTrue(*info, "isVerifyEmail", a.isVerifyEmail);
        Json::readTrue(*info, "isBindPhone", a.isBindPhone);
        Json::readTrue(*info, "isSetTradePwd", a.isSetTradePwd);
        Json::readInt(*info, "authTrade", a.authTrade);
    }
    // The futures limits are read for btc and ltc only, so cash.futureMaxBalance stays 0. Of eth,
    // decode fills nothing but lendInterest.
    if (const Value* max = Json::findObject(doc, "maxBalance")) {
        Json::readDouble(*max, "btcFutureMaxBalance", a.btc.futureMaxBalance);
        Json::readDouble(*max, "ltcFutureMaxBalance", a.ltc.futureMaxBalance);
        Json::readDouble(*max, "cnyMaxBalance", a.cash.maxBalance);
        Json::readDouble(*max, "btcMaxBalance", a.btc.maxBalance);
        Json::readDouble(*max, "ltcMaxBalance", a.ltc.maxBalance);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
