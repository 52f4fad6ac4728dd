#include "model/OrderBookItemList.h"

#include <cmath>
#include <cstdlib>

#include "core/Exception.h"
#include "core/NumberText.h"
#include "model/DisplaySettings.h"
#include "model/JsonRead.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OrderBookItemList);

using Row = std::shared_ptr<OrderBookItem>;

OrderBookItemList::OrderBookItemList(const OrderBookItemList& other)
    : OS::Object(), bids(other.bids), asks(other.asks), accumulatedLevels(0) {}

namespace {
enum class CellKind { Number, String };

double cell(const rapidjson::Value& row, rapidjson::SizeType i, CellKind kind) {
    const rapidjson::Value& v = row[i];
    if (kind == CellKind::Number) {
        if (!v.IsNumber()) throw OS::Exception();
        return v.GetDouble();
    }
    if (!v.IsString()) throw OS::Exception();
    return Util::leadingDoubleOr0(std::string_view(v.GetString(), v.GetStringLength()));
}

// The rows of one side; a missing member is an empty side.
const rapidjson::Value* sideArray(const rapidjson::Value& object, const char* member) {
    if (!object.IsObject()) throw OS::Exception();
    auto it = object.FindMember(member);
    if (it == object.MemberEnd()) return nullptr;
    if (!it->value.IsArray()) throw OS::Exception();
    return &it->value;
}

template <typename MakeRow>
void parseSide(const rapidjson::Value& object, const char* member, rapidjson::SizeType cells,
               OrderBookSide& side, MakeRow makeRow) {
    const rapidjson::Value* rows = sideArray(object, member);
    if (!rows) return;
    auto& out = side.rows();
    out.reserve(rows->Size());
    for (const auto& r : rows->GetArray()) {
        if (!r.IsArray() || r.Size() < cells) throw OS::Exception();
        out.push_back(makeRow(r));
    }
}

std::shared_ptr<OrderBookItemList> parseSpotRows(const rapidjson::Value& object, int decimals,
                                                 CellKind kind) {
    auto list = std::make_shared<OrderBookItemList>();
    auto make = [&](const rapidjson::Value& r) -> Row {
        auto row = std::make_shared<OrderBookSpotItem>();
        row->setPrice(cell(r, 0, kind));
        row->setAmount(cell(r, 1, kind));
        row->setPriceDecimals(decimals);
        row->formatAmount();
        return row;
    };
    parseSide(object, "buyDepthList", 2, list->bids, make);
    parseSide(object, "sellDepthList", 2, list->asks, make);
    return list;
}
}  // namespace

std::shared_ptr<OrderBookItemList> OrderBookItemList::parseSpot(const rapidjson::Value& object,
                                                                int decimals) {
    return parseSpotRows(object, decimals, CellKind::Number);
}

std::shared_ptr<OrderBookItemList> OrderBookItemList::parseSpotStrings(
    const rapidjson::Value& object, int decimals) {
    return parseSpotRows(object, decimals, CellKind::String);
}

std::shared_ptr<OrderBookItemList> OrderBookItemList::parseFutures(const rapidjson::Value& object,
                                                                   int decimals) {
    if (DisplaySettings::showCurrencyType() == 1) decimals -= 1;
    auto list = std::make_shared<OrderBookItemList>();
    auto make = [&](const rapidjson::Value& r) -> Row {
        auto row = std::make_shared<OrderBookFuturesItem>();
        row->setPrice(cell(r, 0, CellKind::Number));
        const double contracts = cell(r, 1, CellKind::Number);
        const double coins = cell(r, 2, CellKind::Number);
        row->setAmount(contracts);
        row->setPriceDecimals(decimals);
        row->formatAmount();
        if (contracts > DEPTH_MERGE_TOLERANCE) {
            row->setCoinAmount(coins);
            row->formatCoinAmount();
        }
        return row;
    };
    parseSide(object, "buyDepthList", 3, list->bids, make);
    parseSide(object, "sellDepthList", 3, list->asks, make);
    return list;
}

void OrderBookItemList::mergeUpdate(const OrderBookItemList& update, bool unity) {
    mergeSide(bids, update.bids, unity, false);
    mergeSide(asks, update.asks, unity, true);
}

void OrderBookItemList::mergeUpdate(OrderBookItemList& accumulated, const OrderBookItemList& update,
                                    bool unity) {
    accumulated.mergeUpdate(update, unity);
}

// One pass over the update with a single moving position in the target. The target is
// rebuilt as: `done` (the levels before the position), `head` (update rows inserted at the
// position, the newest first) and the rest of the old target from `r` on. This gives the
// same levels as inserting and removing in place, without shifting the array per row.
void OrderBookItemList::mergeSide(OrderBookSide& target, const OrderBookSide& update,
                                  bool unity, bool asks) {
    auto& t = target.rows();
    if (unity) {
        t = update.rows();
        return;
    }
    std::vector<Row> old;
    old.swap(t);
    std::vector<Row> done;
    done.reserve(old.size() + update.size());
    std::vector<Row> head;
    size_t r = 0;

    auto atPos = [&]() -> Row* {
        if (!head.empty()) return &head.front();
        return r < old.size() ? &old[r] : nullptr;
    };
    auto passPos = [&]() {
        if (!head.empty()) {
            done.push_back(std::move(head.front()));
            head.erase(head.begin());
        } else {
            done.push_back(std::move(old[r++]));
        }
    };
    auto dropPos = [&]() {
        if (!head.empty())
            head.erase(head.begin());
        else
            ++r;
    };
    auto assemble = [&]() {
        t.swap(done);
        t.insert(t.end(), std::make_move_iterator(head.begin()), std::make_move_iterator(head.end()));
        t.insert(t.end(), std::make_move_iterator(old.begin() + static_cast<std::ptrdiff_t>(r)),
                 std::make_move_iterator(old.end()));
    };

    try {
        for (const Row& u : update.rows()) {
            const double price = u->getPrice();
            Row* p;
            while ((p = atPos()) && (*p)->getPrice() > price) passPos();
            const bool real = u->getAmount() >= DEPTH_MERGE_TOLERANCE;
            if (p) {
                const bool same = std::fabs(price - (*p)->getPrice()) < DEPTH_MERGE_TOLERANCE;
                if (real && same)
                    *p = u;  // the level gets its new row
                else if (real)
                    head.insert(head.begin(), u);  // a new level
                else if (same)
                    dropPos();  // the level is gone
            } else if (real) {
                head.insert(head.begin(), u);
            } else {
                throw OS::Exception();  // a deletion below the last level
            }
        }
    } catch (...) {
        assemble();
        throw;
    }
    assemble();

    if (target.size() > DEPTH_SIDE_LIMIT) {
        // Keep the levels nearest the best price: bids lose their tail, asks their head.
        const auto excess = static_cast<std::ptrdiff_t>(t.size()) - DEPTH_SIDE_LIMIT;
        if (asks)
            t.erase(t.begin(), t.begin() + excess);
        else
            t.erase(t.end() - excess, t.end());
        throw OS::Exception();
    }
}

namespace {
// Fills the cumulative fields of the first n rows a cursor walks (from the best price
// outward). Rows at or beyond `own` are still shared with the writer's depth or with other
// snapshots: each is replaced by a private copy before it is written. Returns the new
// number of private rows.
template <typename RowAt>
int accumulate(int n, int own, RowAt rowAt) {
    double sum = 0, coinSum = 0;
    for (int k = 0; k < n; ++k) {
        Row& row = rowAt(k);
        if (k >= own) row = row->clone();
        sum += row->getAmount();
        coinSum += row->getCoinAmount();
        row->setCumulativeAmount(sum);
        row->setCumulativeCoinAmount(coinSum);
        row->formatCumulative();
        row->formatCumulativeCoinAmount();
    }
    return n > own ? n : own;
}
}  // namespace

void OrderBookItemList::accumulateBids(int n) {
    auto& rows = bids.rows();
    if (n > static_cast<int>(rows.size())) n = static_cast<int>(rows.size());
    ownBids_ = accumulate(n, ownBids_, [&](int k) -> Row& { return rows[static_cast<size_t>(k)]; });
}

void OrderBookItemList::accumulateAsks(int n) {
    auto& rows = asks.rows();
    const int size = static_cast<int>(rows.size());
    if (n > size) n = size;
    // The best ask is the last row.
    ownAsks_ = accumulate(n, ownAsks_,
                          [&](int k) -> Row& { return rows[static_cast<size_t>(size - 1 - k)]; });
}

}  // namespace NData
}  // namespace Velmor
