#include "rest/requests/OHLCDataRequest.h"

#include <utility>
#include <vector>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/OHLCPeriod.h"
#include "rest/requests/Json.h"
#include "rest/transport/TransportExceptions.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(OHLCDataItem);
VELMOR_DEFINE_CLASS_ID(OHLCDataResponse);

template class Request<OHLCDataKind>;

const std::string& OHLCDataUrl::typeCodeOf(const std::string& periodCode) {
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

OHLCDataUrl::OHLCDataUrl(const std::string& seriesKey, int64_t since)
    : API::Url(), NData::OHLCDataNamedObject(seriesKey) {
    const NData::NamePath& key = getNamePath();
    const std::string& site = key.getPart(0);
    const std::string coinKey = site + "." + key.getPart(1);
    const std::string& period = key.getPart(2);

    NData::ExchangeList* sites = NData::ExchangeList::getInstance();
    NData::CoinList* coins = NData::CoinList::getInstance();
    if (!sites || !coins) throw OS::Exception();
    const std::string host = sites->get(site)->webHost;
    const std::string marketId = coins->get(coinKey)->marketId;
    const std::string& type = typeCodeOf(period);

    setScheme("https");
    setHost(host);
    setPath(OHLCDataKind::info.path);
    addParam("marketFrom", marketId);
    addParam("type", type);
    // A millisecond time, not encoded, so that -1 goes out as "-1".
    params.emplace_back("since", std::to_string(since));
    addParam("limit", "1000");
}

std::shared_ptr<API::Url> OHLCDataUrl::create(const std::string& seriesKey, int64_t since) {
    return std::make_shared<OHLCDataUrl>(seriesKey, since);
}

void OHLCDataKind::read(const Json::Value& root, Response& r, const Context&) {
    // The exchange answers a refused request with an object ("result": false and a code), and
    // a body that is not JSON is no answer: either is a failed load, never a load of no bars.
    if (!root.IsArray()) throw JSONException();
    for (const auto& row : root.GetArray()) {
        if (!row.IsArray()) continue;
        const rapidjson::SizeType n = row.Size();
        if (n < 6 || !row[0].IsInt64()) continue;
        bool numbers = true;
        for (rapidjson::SizeType i = 1; i < n && i < 7; ++i) numbers = numbers && row[i].IsNumber();
        if (!numbers) continue;
        auto item = std::make_shared<OHLCDataItem>();
        item->time = row[0].GetInt64();
        item->open = row[1].GetDouble();
        item->high = row[2].GetDouble();
        item->low = row[3].GetDouble();
        item->close = row[4].GetDouble();
        if (n == 7) {
            item->volume2 = row[5].GetDouble();
            item->volume = row[6].GetDouble();
        } else {
            item->volume = row[5].GetDouble();
        }
        r.items->add(item);
    }
}

}  // namespace API
}  // namespace Velmor
