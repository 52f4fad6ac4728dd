/*
 * Reads the replies of requests outside the order families into plain fields. A kind's static read
 * takes the parsed JSON root and fills the response it is given; the Request templates
 * instantiated here connect the kinds to the shared request code. Optional objects are tested
 * before use, so a missing part leaves its fields as they were. Account figures mostly go through
 * readGroup, which files each number by currency.
 */
#include "rest/requests/AssetRequests.h"

#include "core/StringUtil.h"
#include "rest/ProtocolCodes.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(GetAssetsResponse);
VELMOR_DEFINE_CLASS_ID(ActivityResponse);
VELMOR_DEFINE_CLASS_ID(CheckVersionResponse);
VELMOR_DEFINE_CLASS_ID(TickerInfoResponse);

// These pair with the extern template declarations in the header: other files rely on the code
// generated here, so a new kind declared there needs its line here too.
template class Request<GetAssetsKind>;
template class Request<ActivityKind>;
template class Request<AutoConvertKind>;
template class Request<CheckVersionKind>;
template class Request<TickerInfoKind>;

namespace {

using Value = rapidjson::Value;

// Reads `object`.`group`.<currency> of each currency group into `field`: BTC, LTC and the
// site's cash currency; ETH only where the exchange reports it (the interest).
void readGroup(const Value& object, const char* group, double CurrencyBalances::*field,
               AccountAssets& a, const char* cash, bool withEth = false) {
    const Value* g = Json::findObject(object, group);
    if (!g) return;
    // field picks the column and the JSON key picks the currency: with group "frozen" and field
    // lendFrozen, "btc" lands in a.btc.lendFrozen.
    Json::readDouble(*g, "btc", a.btc.*field);
    Json::readDouble(*g, "ltc", a.ltc.*field);
    if (withEth) Json::readDouble(*g, "eth", a.eth.*field);
    Json::readDouble(*g, cash, a.cash.*field);
}

}  // namespace

void GetAssetsKind::write(Url& url, const Param&) { url.addParam(Code::kClientParam, Code::kClientValue); }

void GetAssetsKind::read(const Json::Value& root, Response& r, const Context& account) {
    Json::requireObject(root);
    AccountAssets& a = r.assets;
    // The account may be null, hence the test before the call; a null account, or a first name
    // part other than "com", reads the "cny" figures.
    const char* cash = account && account->getFirstNamePart() == "com" ? "usd" : "cny";

    if (const Value* assets = Json::findObject(root, "assets")) {
        if (const Value* lending = Json::findObject(*assets, "lending_account")) {
            readGroup(*lending, "available", &CurrencyBalances::lendAvailable, a, cash);
            readGroup(*lending, "binterest", &CurrencyBalances::lendInterest, a, cash, true);
            readGroup(*lending, "frozen", &CurrencyBalances::lendFrozen, a, cash);
            readGroup(*lending, "lent", &CurrencyBalances::lendLent, a, cash);
        }
        if (const Value* trading = Json::findObject(*assets, "trading_account")) {
            readGroup(*trading, "available", &CurrencyBalances::tradeAvailable, a, cash);
            readGroup(*trading, "frozen", &CurrencyBalances::tradeFrozen, a, cash);
            readGroup(*trading, "borrowed", &CurrencyBalances::tradeBorrowed, a, cash);
            Json::readDouble(*trading, "total", a.total);
            Json::readDouble(*trading, "net", a.net);
        }
    }
    if (const Value* info = Json::findObject(root, "info")) {
        Json::readInt(*info, "tradePasswordRequired", a.tradePasswordRequired);
        Json::readString(*info, "nickName", a.nickName);
        int64_t uuid;
        // The id arrives as a number but is kept as text; uuid stays as it was if no 64-bit
        // integer can be read.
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
    // Here the currency is part of each key rather than a key inside a group, so readGroup does
    // not apply.
    if (const Value* max = Json::findObject(root, "maxBalance")) {
        Json::readDouble(*max, "btcFutureMaxBalance", a.btc.futureMaxBalance);
        Json::readDouble(*max, "ltcFutureMaxBalance", a.ltc.futureMaxBalance);
        Json::readDouble(*max, "cnyMaxBalance", a.cash.maxBalance);
        Json::readDouble(*max, "btcMaxBalance", a.btc.maxBalance);
        Json::readDouble(*max, "ltcMaxBalance", a.ltc.maxBalance);
    }
}

void ActivityKind::read(const Json::Value& root, Response& r, const Context&) {
    Json::readTrue(root, "result", r.success);
    // success starts false in the response, so a reply without a true "result" leaves url and
    // imagePath empty.
    if (r.success) {
        if (const rapidjson::Value* list = Json::findArray(root, "advertisementList")) {
            for (const auto& ad : list->GetArray()) {
                // Locals keep the pair whole: an entry with only "url" is passed over without
                // touching r, and the first entry with both ends the loop.
                std::string u, image;
                if (Json::readString(ad, "url", u) && Json::readString(ad, "imagePath", image)) {
                    r.url = u;
                    r.imagePath = image;
                    break;
                }
            }
        }
    }
}

void CheckVersionKind::read(const Json::Value& root, Response& r, const Context&) {
    // A reply that cannot be read is a failed check, not an answer without an update.
    Json::requireObject(root);
    r.hasResultCode = Json::readInt(root, "resultCode", r.resultCode);
    std::string context;
    // Only this text is widened; version, path and md5 stay as narrow strings.
    if (Json::readString(root, "context", context)) r.context = Util::utf8ToWide(context);
    Json::readString(root, "version", r.version);
    Json::readString(root, "path", r.path);
    Json::readString(root, "md5", r.md5);
}

void TickerInfoKind::read(const Json::Value& root, Response& r, const Context&) {
    // The flag lets a caller tell a rate sent as 1.0 from the default 1.0.
    r.hasRate = Json::readDouble(root, "usdCnyRate", r.usdCnyRate);
}

}  // namespace API
}  // namespace Velmor
