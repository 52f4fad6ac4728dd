/*
 * Keeps the current record decoders as an immutable snapshot behind one shared pointer. The UI
 * thread replaces the snapshot whole, and readers load the pointer atomically, so a reply never
 * sees a half-changed set.
 */
#include "rest/requests/TradingRecordDecoders.h"

#include <atomic>

#include "platform/win32/ThreadCheck.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace API {

namespace {
std::shared_ptr<const TradingRecordDecoders>& slot() {
    // Starts as a default set, so a load before any registration still yields a valid pointer.
    static std::shared_ptr<const TradingRecordDecoders> s =
        std::make_shared<const TradingRecordDecoders>();
    return s;
}
}  // namespace

void setTradingRecordDecoders(const TradingRecordDecoders& decoders) {
    VELMOR_DCHECK_UI_THREAD();
    std::atomic_store(&slot(), std::make_shared<const TradingRecordDecoders>(decoders));
}

void updateTradingRecordDecoders(const std::function<void(TradingRecordDecoders&)>& change) {
    VELMOR_DCHECK_UI_THREAD();
    // Copy, change, publish: two updates cannot overwrite each other because both run on the UI
    // thread.
    TradingRecordDecoders next = *tradingRecordDecoders();
    change(next);
    std::atomic_store(&slot(), std::make_shared<const TradingRecordDecoders>(std::move(next)));
}

std::shared_ptr<const TradingRecordDecoders> tradingRecordDecoders() {
    return std::atomic_load(&slot());
}

std::shared_ptr<OS::Object> decodeRecordList(const rapidjson::Value& root, bool success, const char* member,
                                             TradingRecordDecoders::ListDecoder TradingRecordDecoders::*decoder,
                                             const char* name) {
    // Holding the snapshot keeps the decoder alive if the set is replaced meanwhile.
    const auto decoders = tradingRecordDecoders();
    const rapidjson::Value* array = success ? Json::findArray(root, member) : nullptr;
    return decodeTradingRecord((*decoders).*decoder, name, array);
}

}  // namespace API
}  // namespace Velmor
