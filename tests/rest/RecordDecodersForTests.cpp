/*
 * Builds a set of record decoders that create no trading models but note in a HandedRecords object
 * what they were given, then installs it as the REST client's current set. The list decoders
 * differ only in the name they record, while the position and borrow ones also keep a coin or
 * currency. The throwing variant copies the installed set and swaps one entry, so it has to
 * install the ordinary set first.
 */
#include "tests/rest/RecordDecodersForTests.h"

#include <stdexcept>

namespace Velmor {
namespace Testing {

VELMOR_DEFINE_CLASS_ID(HandedRecords);

namespace {

std::shared_ptr<OS::Object> list(const char* name, const rapidjson::Value* array) {
    auto r = std::make_shared<HandedRecords>();
    r->decoder = name;
    if (array && array->IsArray()) {
        r->fromReply = true;
        r->elements = static_cast<int>(array->Size());
        for (const auto& e : array->GetArray()) {
            // An element holding several of these keys adds one id for each, in this key order; an
            // id given as text adds none.
            for (const char* key : {"id", "orderId", "orders_id"}) {
                auto it = e.IsObject() ? e.FindMember(key) : e.MemberEnd();
                if (e.IsObject() && it != e.MemberEnd() && it->value.IsInt64()) r->ids.push_back(it->value.GetInt64());
            }
        }
    }
    return r;
}

API::TradingRecordDecoders::ListDecoder named(const char* name) {
    // Captures the pointer and not the text, so the name must outlive the installed decoders; the
    // string literals passed below do.
    return [name](const rapidjson::Value* a) { return list(name, a); };
}

}  // namespace

void installRecordDecodersForTests() {
    API::TradingRecordDecoders d;
    d.spotIcebergOrders = named("spotIcebergOrders");
    d.spotOcoOrders = named("spotOcoOrders");
    d.spotTrailOrders = named("spotTrailOrders");
    d.spotTriggerOrders = named("spotTriggerOrders");
    d.spotTWAPOrders = named("spotTWAPOrders");
    d.futuresOrders = named("futuresOrders");
    d.futuresTrailOrders = named("futuresTrailOrders");
    d.borrows = named("borrows");
    d.borrowDetails = named("borrowDetails");
    d.repayRecords = named("repayRecords");
    d.futuresAccount = [](const rapidjson::Value* info) {
        auto r = std::make_shared<HandedRecords>();
        r->decoder = "futuresAccount";
        r->fromReply = info != nullptr;
        return r;
    };
    d.futuresPositions = [](const rapidjson::Value* holding, const std::string& coin) {
        // The static cast holds because list() creates a HandedRecords on every path.
        auto r = std::static_pointer_cast<HandedRecords>(list("futuresPositions", holding));
        r->coinName = coin;
        return r;
    };
    d.borrowInfo = [](int currency, const rapidjson::Value* root) {
        auto r = std::make_shared<HandedRecords>();
        r->decoder = "borrowInfo";
        r->fromReply = root != nullptr;
        r->currency = currency;
        return r;
    };
    API::setTradingRecordDecoders(d);
}

void installThrowingRecordDecodersForTests() {
    installRecordDecodersForTests();
    API::TradingRecordDecoders d = *API::tradingRecordDecoders();
    d.futuresOrders = [](const rapidjson::Value* a) -> std::shared_ptr<OS::Object> {
        // Throws only when the reply held the member; without it the caller still gets an empty
        // default.
        if (a) throw std::runtime_error("bad order element");
        return std::make_shared<HandedRecords>();
    };
    API::setTradingRecordDecoders(d);
}

}  // namespace Testing
}  // namespace Velmor
