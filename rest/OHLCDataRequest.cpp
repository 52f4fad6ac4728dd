/*
 * Asks for the bars of one series and turns the reply's rows into OHLCDataItem objects. The Url
 * splits the series key into site, coin and period and looks up the host, market id and type code
 * for them. The reply must be a JSON array, which decode reads row by row, in the order sent.
 */
#include "rest/OHLCDataRequest.h"

#include <utility>
#include <vector>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/OHLCPeriod.h"
#include "rest/Json.h"
#include "rest/TransportExceptions.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(OHLCDataItem);
VELMOR_DEFINE_CLASS_ID(OHLCDataResponse);
VELMOR_DEFINE_CLASS_ID(OHLCDataRequest);

// findOHLCPeriod's result indexes `codes`, so the vector must keep the order of ohlcPeriods(). An
// unknown period throws. The returned reference stays valid because the vector is static.
const std::string& OHLCDataRequest::typeCodeOf(const std::string& periodCode) {
    // Texts of the model's period table, made once (a constant table needs no thread rule).
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v;
        for (const NData::OHLCPeriod& p : NData::ohlcPeriods()) v.emplace_back(p.typeCode);
        return v;
    }();
    const int period = NData::findOHLCPeriod(periodCode);
    if (period < 0) throw OS::Exception();
    return codes[static_cast<size_t>(period)];
}

OHLCDataRequest::Url::Url(const std::string& seriesKey, int64_t since)
    : API::Url(), NData::OHLCDataNamedObject(seriesKey) {
    const NData::NamePath& key = getNamePath();
    const std::string& site = key.getPart(0);
    // Coins are keyed by site and coin together: parts "com" and "btc" give "com.btc".
    const std::string coinKey = site + "." + key.getPart(1);
    const std::string& period = key.getPart(2);

    NData::ExchangeList* sites = NData::ExchangeList::getInstance();
    NData::CoinList* coins = NData::CoinList::getInstance();
    // Both lists must exist before a Url is built; LoadOHLCDataTask::run catches this throw and
    // fails the task.
    if (!sites || !coins) throw OS::Exception();
    const std::string host = sites->get(site)->webHost;
    const std::string marketId = coins->get(coinKey)->marketId;
    const std::string& type = typeCodeOf(period);

    setScheme("https");
    setHost(host);
    setPath("api/klineData.do");
    addParam("marketFrom", marketId);
    addParam("type", type);
    // A millisecond time, not encoded, so that -1 goes out as "-1".
    params.emplace_back("since", std::to_string(since));
    addParam("limit", "1000");
}

std::shared_ptr<API::Url> OHLCDataRequest::Url::create(const std::string& seriesKey, int64_t since) {
    return std::make_shared<Url>(seriesKey, since);
}

OHLCDataRequest::OHLCDataRequest() = default;

std::shared_ptr<OS::Object> OHLCDataRequest::parseResponse(const std::string& body) {
    return decode(body);
}

std::shared_ptr<OHLCDataResponse> OHLCDataRequest::decode(const std::string& body) {
    rapidjson::Document doc;
    Json::parse(doc, body);
    // The exchange answers a refused request with an object ("result": false and a code):
    // that is a failed load, never a load of no bars.
    if (!doc.IsArray()) throw JSONException();
    auto r = std::make_shared<OHLCDataResponse>();
    for (const auto& row : doc.GetArray()) {
        // A malformed row is skipped and the rest still load, so the item count can be below the
        // row count. An empty array succeeds with no items.
        if (!row.IsArray()) continue;
        const rapidjson::SizeType n = row.Size();
        if (n < 6 || !row[0].IsInt64()) continue;
        bool numbers = true;
        // Checks columns 1 to 5, and 6 if present, because rapidjson's GetDouble asserts on a
        // value that is not a number.
        for (rapidjson::SizeType i = 1; i < n && i < 7; ++i) numbers = numbers && row[i].IsNumber();
        if (!numbers) continue;
        auto item = std::make_shared<OHLCDataItem>();
        item->time = row[0].GetInt64();
        item->open = row[1].GetDouble();
        item->high = row[2].GetDouble();
        item->low = row[3].GetDouble();
        item->close = row[4].GetDouble();
        // With exactly seven columns the second volume comes first: a row ending in 10, 250 gives
        // volume2 10 and volume 250. A six-column row ending in 10 gives volume 10 and leaves
        // volume2 at its default.
        if (n == 7) {
            item->volume2 = row[5].GetDouble();
            item->volume = row[6].GetDouble();
        } else {
            item->volume = row[5].GetDouble();
        }
        r->items->add(item);
    }
    return r;
}

}  // namespace API
}  // namespace Velmor
