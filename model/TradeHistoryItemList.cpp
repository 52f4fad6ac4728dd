/*
 * Turns a pushed batch of trades into formatted rows at the end of the list, then trims the list
 * from the front.
 */
#include "model/TradeHistoryItemList.h"

#include "core/Exception.h"
#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(TradeHistoryItemList);

namespace {
// The explicit length keeps text with an embedded NUL whole; v must be a string, which addFromJson
// checks beforehand.
std::string text(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }
}  // namespace

void TradeHistoryItemList::addFromJson(const rapidjson::Value& batch, bool isBtc, bool spot) {
    if (!batch.IsArray()) throw OS::Exception();
    // Checked as a whole first: a bad row drops the batch, not half of it.
    for (const auto& row : batch.GetArray()) {
        if (!row.IsArray() || row.Size() < 4) throw OS::Exception();
        for (rapidjson::SizeType i = 0; i < 4; ++i)
            if (!row[i].IsString()) throw OS::Exception();
    }
    auto& out = rows.rowVector();
    for (const auto& row : batch.GetArray()) {
        std::shared_ptr<TradeHistoryItem> item;
        if (spot)
            item = std::make_shared<TradeHistorySpotItem>();
        else
            item = std::make_shared<TradeHistoryFuturesItem>();
        item->setPrice(text(row[0]));
        item->setAmount(text(row[1]));
        item->setTimeText(Util::ansiToWide(text(row[2])));
        item->setType(text(row[3]));
        item->formatAmount();
        // Does nothing for spot rows, like the next call: they inherit the empty base versions.
        item->formatCoinAmount(isBtc);
        item->formatConvertedPrice(isBtc);
        out.push_back(std::move(item));
    }
    if (static_cast<int>(out.size()) > capacity) {
        // With capacity 300 and 305 rows the first 5, the oldest, go; a negative capacity counts
        // as 0 and empties the list.
        const auto excess = static_cast<std::ptrdiff_t>(out.size()) - (capacity > 0 ? capacity : 0);
        out.erase(out.begin(), out.begin() + excess);
    }
}

}  // namespace NData
}  // namespace Velmor
