#include "rest/requests/OHLCDataRequest.h"

#include <utility>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(OHLCDataItem);
VELMOR_DEFINE_CLASS_ID(OHLCDataResponse);

template class Request<OHLCDataKind>;

const std::string& OHLCDataUrl::typeCodeOf(const std::string& periodCode) {
    // Built once, read-only afterwards (URLs are built on the UI thread, but a constant table
    // needs no such rule).
    static const std::pair<std::string, std::string> table[] = {
        {"01m", "0"},  {"03m", "7"},  {"05m", "1"},  {"15m", "2"},  {"30m", "9"},
        {"01h", "10"}, {"02h", "11"}, {"04h", "12"}, {"06h", "13"}, {"12h", "14"},
        {"01d", "3"},  {"03d", "15"}, {"01w", "4"},
    };
    for (const auto& entry : table)
        if (entry.first == periodCode) return entry.second;
    throw OS::Exception();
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
    if (!root.IsArray()) return;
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
