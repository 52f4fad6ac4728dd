/*
 * Turns the parameters of the spot order calls into form fields and their replies into response
 * objects. For each kind, siteOf takes the site from the account's key, write adds the fields, and
 * read runs on a response whose success flag is already set. The order page and the cancel also
 * get the account as their context, so a reply can be matched to its account.
 */
#include "rest/requests/SpotOrderRequests.h"

#include "core/Exception.h"
#include "core/StringUtil.h"
#include "rest/ProtocolCodes.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(SpotOrdersResponse);
VELMOR_DEFINE_CLASS_ID(CancelSpotOrderResponse);
VELMOR_DEFINE_CLASS_ID(SpotTradeResponse);

template class Request<SpotOrdersKind>;
template class Request<CancelSpotOrderKind>;
template class Request<SpotTradeKind>;

namespace {
// The site code of an account: the first part of its key. Throws Exception for a missing
// account, std::exception for a key without parts.
std::string accountSite(const std::shared_ptr<NData::Account>& account) {
    if (!account) throw OS::Exception();
    return account->getFirstNamePart();
}
}  // namespace

std::string SpotOrdersKind::siteOf(const Param& p) { return accountSite(p.account); }

void SpotOrdersKind::write(Url& url, const Param& p) {
    if (p.symbol == 1) url.addParam("symbol", "0");
    else if (p.symbol == 2) url.addParam("symbol", "1");
    url.addParam("status", Util::intToString(p.status));
    url.addParam("currentPage", Util::intToString(p.currentPage));
    url.addParam("pageLength", Util::intToString(p.pageLength));
    url.addParam(Code::kClientParam, Code::kClientValue);
}

void SpotOrdersKind::read(const Json::Value& root, Response& r, const Context& account) {
    // Set before the success test, so a refused page still names its account; its orders stay the
    // empty list the response was built with.
    r.account = account;
    if (!r.success) return;
    const Json::Value* orders = Json::findArray(root, "orders");
    if (!orders) return;
    // Looked up once for the whole array. An unknown site throws here, even when the array is
    // empty.
    const std::wstring sign = NData::SpotOrder::currencySignOf(accountSite(account));
    for (const auto& element : orders->GetArray()) {
        // A null order only drops that element. A createDate that cannot be shown throws instead
        // and ends the loop, so later elements are not read.
        if (auto order = NData::SpotOrder::fromJson(element, sign)) r.orders->add(order);
    }
}

std::string CancelSpotOrderKind::siteOf(const Param& p) { return accountSite(p.account); }

void CancelSpotOrderKind::write(Url& url, const Param& p) {
    // The match is exact and case-sensitive: "BTC" on a "cn" account gives "btc_cny", on another
    // site "btc_usd".
    const bool btc = p.symbol == "BTC";
    if (accountSite(p.account) == "cn") url.addParam("symbol", btc ? "btc_cny" : "ltc_cny");
    else url.addParam("symbol", btc ? "btc_usd" : "ltc_usd");
    url.addParam("order_id", Util::wideToAnsi(p.orderId));
    url.addParam(Code::kClientParam, Code::kClientValue);
}

void CancelSpotOrderKind::read(const Json::Value& root, Response& r, const Context& account) {
    r.account = account;
    int64_t id;
    // id has no starting value and is used only once readInt64 has returned true. After a refusal
    // orderId stays empty.
    if (r.success && Json::readInt64(root, "order_id", id)) r.orderId = Util::int64ToWString(id);
}

std::string SpotTradeKind::siteOf(const Param& p) { return accountSite(p.account); }

void SpotTradeKind::write(Url& url, const Param& p) {
    url.addParam("symbol", p.symbol);
    url.addParam("type", p.type);
    url.addParam(Code::kClientParam, Code::kClientValue);
    url.addParam("tradePwd", p.tradePwd);
    if (p.type == "buy_market") {
        url.addParam("rate", p.marketValue);
    } else if (p.type == "sell_market") {
        url.addParam("amount", p.marketValue);
    } else if (p.type == "buy" || p.type == "sell") {
        url.addParam("rate", p.rate);
        url.addParam("amount", p.amount);
    }
}

// Example: a refusal with errorNum 3 and code 0 ends with errorNum 3 and code 10218; with another
// non-zero code, that code stays.
void SpotTradeKind::read(const Json::Value& root, Response& r, const Context&) {
    // An order reply that cannot be read is a failure, never an order placed.
    Json::requireObject(root);
    // The tries left count only on a password refusal, never on another code.
    if (Json::readInt(root, "errorNum", r.errorNum) && !r.success &&
        (r.errorCode == 0 || r.errorCode == Code::kTradePasswordTries))
        r.errorCode = Code::kTradePasswordTries;
    int64_t id;
    // Read whatever the success flag says, unlike in the cancel; without an "order_id" it stays 0.
    // A double holds whole numbers exactly up to 2^53.
    if (Json::readInt64(root, "order_id", id)) r.orderId = static_cast<double>(id);
}

}  // namespace API
}  // namespace Velmor
