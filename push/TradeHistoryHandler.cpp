/*
 * Keeps a running trade history for one channel and hands a copy of it to the UI thread after each
 * accepted batch. decode adds rows to trades_ on the network thread, first passing them through
 * withoutKnownRows when the server may be repeating trades after a resubscription. deliver
 * publishes the copy into the listed history and tells the manager.
 */
#include "push/TradeHistoryHandler.h"

#include <vector>

#include "core/StringUtil.h"
#include "model/TradeHistoryList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/MarketKeys.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(TradeHistoryHandler);

namespace {

std::string text(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// A pushed batch: an array of rows of at least four texts.
bool isTradeBatch(const rapidjson::Value& batch) {
    if (!batch.IsArray()) return false;
    for (const auto& row : batch.GetArray()) {
        if (!row.IsArray() || row.Size() < 4) return false;
        // Columns past the fourth are not checked; an empty batch passes as valid.
        for (rapidjson::SizeType i = 0; i < 4; ++i)
            if (!row[i].IsString()) return false;
    }
    return true;
}

// Columns are price, amount, time and type; all four must match the held trade as text, so "1.0"
// and "1.00" count as different prices.
bool sameTrade(const rapidjson::Value& row, const NData::TradeHistoryItem& held) {
    return text(row[0]) == held.getPriceRawText() && text(row[1]) == held.getAmount() &&
           text(row[3]) == held.getType() && Util::ansiToWide(text(row[2])) == held.getTimeText();
}

}  // namespace

TradeHistoryHandler::TradeHistoryHandler(const std::string& key, const std::string& channel)
    : AbstractSioEventHandler(key, channel, false),
      trades_(NData::TRADE_HISTORY_CAPACITY),
      isSpot_(isSpotCoinKey(getKey().getPrefix(1))),
      isBtc_(NData::TradeHistory::isBtcKey(getFullKey())) {}

TradeHistoryHandler::Result TradeHistoryHandler::decode(const rapidjson::Value& payload) {
    // The whole batch is checked before any row is added, so a malformed one leaves trades_
    // unchanged.
    if (!isTradeBatch(payload)) throw OS::Exception();

    // The first batch after a resubscription, and every batch soon after it, may repeat
    // trades of the stream before.
    const uint32_t subscriptions = getSubscriptionCount();
    bool resent = Platform::MessageLoopClock::now() < getLastSubscribedAt() + kResendWindowMs;
    // A changed count marks the batch as resent even when it arrives after the time window has run
    // out.
    if (subscriptions != seenSubscriptions_) {
        seenSubscriptions_ = subscriptions;
        resent = true;
    }
    if (resent) {
        rapidjson::Document fresh = withoutKnownRows(payload);
        trades_.addFromJson(fresh, isBtc_, isSpot_);
    } else {
        trades_.addFromJson(payload, isBtc_, isSpot_);
    }
    // The UI thread gets a list object of its own, because trades_ changes again with the next
    // batch.
    return std::make_shared<NData::TradeHistoryItemList>(trades_);
}

rapidjson::Document TradeHistoryHandler::withoutKnownRows(const rapidjson::Value& batch) const {
    const auto& held = trades_.rows.rowVector();
    // Each held trade can cancel only one pushed row, so equal trades are counted, not merged:
    // with one such trade held and two in the batch, the first is dropped and the second kept.
    std::vector<bool> matched(held.size(), false);
    rapidjson::Document out(rapidjson::kArrayType);
    for (const auto& row : batch.GetArray()) {
        bool known = false;
        for (size_t i = 0; i < held.size() && !known; ++i) {
            if (matched[i] || !sameTrade(row, *held[i])) continue;
            matched[i] = true;
            known = true;
        }
        // The row is deep-copied with the new document's allocator, since the batch is const and
        // must stay intact.
        if (!known) out.PushBack(rapidjson::Value(row, out.GetAllocator()), out.GetAllocator());
    }
    return out;
}

void TradeHistoryHandler::deliver(const Result& trades) {
    if (!trades) return;
    NData::TradeHistoryList* list = NData::TradeHistoryList::peekInstance();
    std::shared_ptr<NData::TradeHistory> history = list ? list->find(getFullKey()) : nullptr;
    if (!history) return;  // nobody uses the history (any more)
    history->publishShared(trades);
    // Notified after publishing, so whoever reacts finds the new trades in the history.
    if (NData::TradeHistoryManager* manager = NData::TradeHistoryManager::peekInstance())
        manager->notifyChanged(getFullKey());
}

}  // namespace SIO
}  // namespace Velmor
