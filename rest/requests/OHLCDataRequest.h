#pragma once
// K-line bars of one series (coin and period), oldest first.
// Public GET "api/klineData.do" on the site's web host, without the "isClient" pair of the
// site-bound requests.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ArrayList.h"
#include "model/ExchangeNamedObject.h"
#include "model/OHLCDataItem.h"
#include "rest/requests/RequestKind.h"

namespace Velmor {
namespace API {

// One row of a K-line reply, as received.
class OHLCDataItem : public OS::Object {
    VELMOR_CLASS_ID(OHLCDataItem, OS::Object)
public:
    int64_t time = 0;  // start of the bar, milliseconds since 1970-01-01 UTC
    double open = 0, high = 0, low = 0, close = 0;
    double volume = 0;
    double volume2 = 0;  // 0 unless the row had seven elements

    // The bar a series keeps for this row with a coin's display rate and volume choice.
    NData::OHLCDataItem toBar(double rate, bool useSecondVolume) const {
        return NData::OHLCDataItem(time, open, high, low, close, volume, volume2, rate,
                                   useSecondVolume);
    }
};

using OHLCDataItemList = Util::ArrayList<std::shared_ptr<OHLCDataItem>>;

class OHLCDataResponse : public OS::Object {
    VELMOR_CLASS_ID(OHLCDataResponse, OS::Object)
public:
    std::shared_ptr<OHLCDataItemList> items = std::make_shared<OHLCDataItemList>();
};

// The series ("cn.BTC.15m": site code, coin and period code) and the first bar asked for.
struct OHLCDataParam {
    std::string seriesKey;
    int64_t since = -1;  // milliseconds; -1 asks for the latest bars
};

// The K-line request's Url: the site's web host, without "isClient". Parameters: "marketFrom"
// (the coin's market id) and "type" (the period's type code), encoded; "since" as plain
// decimal text; "limit" "1000". A key with fewer than three parts throws std::out_of_range;
// an unknown site, coin or period code throws OS::Exception.
class OHLCDataUrl : public API::Url, public NData::OHLCDataNamedObject {
public:
    OHLCDataUrl(const std::string& seriesKey, int64_t since);
    static std::shared_ptr<API::Url> create(const std::string& seriesKey, int64_t since);
    static std::shared_ptr<API::Url> create(const OHLCDataParam& p) { return create(p.seriesKey, p.since); }

    // The request's type code of a period code ("01m" -> "0", "15m" -> "2" ...); throws
    // OS::Exception for an unknown code.
    static const std::string& typeCodeOf(const std::string& periodCode);
};

// A body that is not a JSON array (an error object, or no JSON at all) throws JSONException:
// the request then fails. A row is read when it is an array of at least six numbers whose
// first (the time) is an integer; other rows are skipped, so one damaged row does not cost the
// chart the rest.
struct OHLCDataKind : KindOf<OHLCDataParam, OHLCDataResponse> {
    static constexpr KindInfo info{"OHLCDataRequest", "api/klineData.do", HttpsExchange::kGet, Access::Public,
                                   Envelope::None};
    using Url = OHLCDataUrl;
    static void read(const Json::Value& root, Response& r, const Context&);
};

using OHLCDataRequest = Request<OHLCDataKind>;
extern template class Request<OHLCDataKind>;

}  // namespace API
}  // namespace Velmor
