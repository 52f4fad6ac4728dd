#pragma once
// Decoders of the records that the spot and futures trading models own but some replies carry
// (strategy orders, futures orders and positions, the futures account, borrows). Those models
// come later in the build order, so they register their decoders here at start-up and the
// REST client calls them while it decodes a reply, on the pool thread.
//
// Each decoder makes a new record or list. A list decoder given null makes the empty list a
// reply starts with; given an array it appends one record per element. A decoder that throws
// turns the reply into a JSONException, as any decoding failure does. A reply that needs a
// decoder nobody registered also ends as JSONException (never as a silently empty list).
//
// Threading: install once on the UI thread before the first request; read on pool threads.

#include <functional>
#include <stdexcept>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "rest/requests/RecordArrayReader.h"

namespace Velmor {
namespace API {

struct TradingRecordDecoders {
    using ListDecoder = std::function<std::shared_ptr<OS::Object>(const rapidjson::Value* array)>;

    // Spot strategy orders: "continuousEntrustList", "ocoList", "trackList", "planList",
    // "initiativeEntrustList".
    ListDecoder spotIcebergOrders, spotOcoOrders, spotTrailOrders, spotTriggerOrders, spotTWAPOrders;
    // Futures orders ("orders") and trailing orders ("trackList").
    ListDecoder futuresOrders, futuresTrailOrders;
    // Lending: "lendOrdersList", "lendOrdersRecordList", "lendRepayRecordList".
    ListDecoder borrows, borrowDetails, repayRecords;
    // Readers that decode the large pages ("orders", "lendOrdersList") while they are parsed;
    // the same records as the list decoders above. A reply parses into a tree first when its
    // reader is not registered.
    using ReaderFactory = std::function<std::unique_ptr<RecordArrayReader>()>;
    ReaderFactory futuresOrdersReader, borrowsReader;
    // A futures account record named "temp"; filled from the "info" object when not null.
    std::function<std::shared_ptr<OS::Object>(const rapidjson::Value* info)> futuresAccount;
    // The positions of one coin ("BTC" or the other coin) from the "holding" array.
    std::function<std::shared_ptr<OS::Object>(const rapidjson::Value* holding,
                                              const std::string& coinName)>
        futuresPositions;
    // The borrow-info record of a lending currency (0 cash, 1 BTC, 2 LTC) with its defaults;
    // filled from the reply's root object when not null.
    std::function<std::shared_ptr<OS::Object>(int currency, const rapidjson::Value* root)> borrowInfo;
};

void setTradingRecordDecoders(const TradingRecordDecoders& decoders);
// Changes some decoders and keeps the others: each model puts in its own.
void updateTradingRecordDecoders(const std::function<void(TradingRecordDecoders&)>& change);
std::shared_ptr<const TradingRecordDecoders> tradingRecordDecoders();

// Calls a registered decoder, or throws std::logic_error naming the missing one.
template <typename F, typename... Args>
std::shared_ptr<OS::Object> decodeTradingRecord(const F& decoder, const char* what, Args&&... args) {
    if (!decoder) throw std::logic_error(std::string("no decoder registered for ") + what);
    return decoder(std::forward<Args>(args)...);
}

// The record list of a list reply: decoded from the array `member` of `root` when the server
// accepted the call and the reply has it, else the empty list a reply starts with. `name`
// names the decoder in the failure of a missing one.
std::shared_ptr<OS::Object> decodeRecordList(const rapidjson::Value& root, bool success, const char* member,
                                             TradingRecordDecoders::ListDecoder TradingRecordDecoders::*decoder,
                                             const char* name);

}  // namespace API
}  // namespace Velmor
