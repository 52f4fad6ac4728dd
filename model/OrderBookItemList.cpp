#include "model/OrderBookItemList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Exception.h"
#include "core/NumberText.h"
#include "model/DepthLevelCapture.h"
#include "model/DisplaySettings.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OrderBookItemList);

// ---- Sides -----------------------------------------------------------------------------------

OrderBookSide::OrderBookSide(const OrderBookSide& other)
    : levels_(other.levels_), futures_(other.futures_), asks_(other.asks_), decimals_(other.decimals_) {}

OrderBookSide& OrderBookSide::operator=(const OrderBookSide& other) {
    if (this == &other) return *this;
    levels_ = other.levels_;
    forgetRows();
    futures_ = other.futures_;
    asks_ = other.asks_;
    decimals_ = other.decimals_;
    accumulatedLevels_ = 0;
    return *this;
}

void OrderBookSide::add(const std::shared_ptr<OrderBookItem>& row) {
    if (!row) return;
    DepthLevel l;
    l.price = row->getPrice();
    l.amount = row->getAmount();
    l.coinAmount = row->getCoinAmount();
    levels_.push_back(l);
}

void OrderBookSide::clear() {
    levels_.clear();
    rows_.clear();
    made_.clear();
    accumulatedLevels_ = 0;
    rowDecimals_ = kDecimalsUnread;
}

void OrderBookSide::forgetRows() {
    std::fill(made_.begin(), made_.end(), 0);
    accumulatedLevels_ = 0;
    rowDecimals_ = kDecimalsUnread;
}

bool OrderBookSide::made(size_t index) const { return index < made_.size() && made_[index]; }

bool OrderBookSide::accumulated(size_t index) const {
    // Bids accumulate from the first level, asks from the last.
    const size_t fromBest = asks_ ? levels_.size() - 1 - index : index;
    return fromBest < static_cast<size_t>(accumulatedLevels_);
}

void OrderBookSide::makeRow(size_t index, std::shared_ptr<OrderBookItem>& row) const {
    const DepthLevel& l = levels_[index];
    // A row kept from an earlier read of this snapshot is remade in place when nothing but the
    // snapshot holds it; one a window still holds keeps what it shows, and the level gets a
    // new row.
    if (row && row.use_count() == 1 && row->isInstanceOf(OrderBookFuturesItem::classId) == futures_)
        row->reset();
    else if (futures_)
        row = std::make_shared<OrderBookFuturesItem>();
    else
        row = std::make_shared<OrderBookSpotItem>();
    if (futures_) {
        row->setPrice(l.price);
        row->setAmount(l.amount);
        // Read as the row is made: the setting may change while the book is shown.
        if (rowDecimals_ == kDecimalsUnread)
            rowDecimals_ = DisplaySettings::showCurrencyType() == 1 ? decimals_ - 1 : decimals_;
        row->setPriceDecimals(rowDecimals_);
        row->formatAmount();
        if (l.amount > DEPTH_MERGE_TOLERANCE) {
            row->setCoinAmount(l.coinAmount);
            row->formatCoinAmount();
        }
    } else {
        row->setPrice(l.price);
        row->setAmount(l.amount);
        row->setPriceDecimals(decimals_);
        row->formatAmount();
    }
    if (accumulated(index)) {
        row->setCumulativeAmount(l.cumulative);
        row->setCumulativeCoinAmount(l.cumulativeCoin);
        row->formatCumulative();
        row->formatCumulativeCoinAmount();
    }
}

const std::shared_ptr<OrderBookItem>& OrderBookSide::get(int index) const {
    if (index < 0 || index >= size()) throw OS::Exception();
    if (rows_.size() != levels_.size()) {
        rows_.resize(levels_.size());
        made_.resize(levels_.size(), 0);
    }
    const size_t i = static_cast<size_t>(index);
    if (!made_[i]) {
        makeRow(i, rows_[i]);
        made_[i] = 1;
    }
    return rows_[i];
}

const std::vector<std::shared_ptr<OrderBookItem>>& OrderBookSide::rows() const {
    for (int i = 0; i < size(); ++i) get(i);
    return rows_;
}

void OrderBookSide::accumulate(int n) {
    n = std::min(n, size());
    if (n <= accumulatedLevels_) return;
    const int before = accumulatedLevels_;
    accumulatedLevels_ = n;
    // Rows already made of the newly summed levels take their sums now.
    for (int fromBest = before; fromBest < n; ++fromBest) {
        const size_t i = asks_ ? levels_.size() - 1 - static_cast<size_t>(fromBest) : static_cast<size_t>(fromBest);
        if (!made(i)) continue;
        rows_[i]->setCumulativeAmount(levels_[i].cumulative);
        rows_[i]->setCumulativeCoinAmount(levels_[i].cumulativeCoin);
        rows_[i]->formatCumulative();
        rows_[i]->formatCumulativeCoinAmount();
    }
}

// ---- Parsing ---------------------------------------------------------------------------------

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

void parseSide(const rapidjson::Value& object, const char* member, CellKind kind, bool futures, OrderBookSide& side,
               DepthLevelCapture* read) {
    if (!object.IsObject()) throw OS::Exception();
    if (DepthLevelCapture::Side* taken = read ? read->side(member) : nullptr) {
        if (taken->state == DepthLevelCapture::SideState::Invalid) throw OS::Exception();
        if (taken->state == DepthLevelCapture::SideState::Levels) {
            // A list kept for the next update has room: the arrays change hands and neither
            // allocates again. A new list gets a copy, and the capture keeps its room.
            if (side.levels().capacity() >= taken->levels.size())
                side.levels().swap(taken->levels);
            else
                side.levels().assign(taken->levels.begin(), taken->levels.end());
            taken->levels.clear();
            taken->state = DepthLevelCapture::SideState::Absent;
            return;
        }
    }
    const rapidjson::Value* rows = sideArray(object, member);
    if (!rows) return;
    const rapidjson::SizeType cells = futures ? 3 : 2;
    auto& out = side.levels();
    out.reserve(rows->Size());
    for (const auto& r : rows->GetArray()) {
        if (!r.IsArray() || r.Size() < cells) throw OS::Exception();
        DepthLevel l;
        l.price = cell(r, 0, kind);
        l.amount = cell(r, 1, kind);
        if (futures) l.coinAmount = cell(r, 2, kind);
        out.push_back(l);
    }
}

void parseDepthInto(const rapidjson::Value& object, CellKind kind, bool futures, OrderBookItemList& list,
                    DepthLevelCapture* read) {
    list.bids.clear();
    list.asks.clear();
    parseSide(object, "buyDepthList", kind, futures, list.bids, read);
    parseSide(object, "sellDepthList", kind, futures, list.asks, read);
}

std::shared_ptr<OrderBookItemList> parseDepth(const rapidjson::Value& object, CellKind kind, bool futures,
                                              DepthLevelCapture* read = nullptr) {
    auto list = std::make_shared<OrderBookItemList>();
    parseDepthInto(object, kind, futures, *list, read);
    return list;
}
}  // namespace

OrderBookItemList::OrderBookItemList() { asks.asks_ = true; }

OrderBookItemList::OrderBookItemList(const OrderBookItemList& other)
    : OS::Object(), bids(other.bids), asks(other.asks), accumulatedLevels(0) {
    sumLevels();
}

void OrderBookItemList::assignSnapshotOf(const OrderBookItemList& other) {
    if (this == &other) return;
    bids = other.bids;
    asks = other.asks;
    accumulatedLevels = 0;
    sumLevels();
}

void OrderBookItemList::dropRows() {
    bids.forgetRows();
    asks.forgetRows();
    accumulatedLevels = 0;
}

namespace {
// Running sums from the best level outward, over [first, last) in that order.
template <typename It>
void sumFromBest(It first, It last) {
    double sum = 0, coins = 0;
    for (; first != last; ++first) {
        sum += first->amount;
        coins += first->amount > DEPTH_MERGE_TOLERANCE ? first->coinAmount : 0;
        first->cumulative = sum;
        first->cumulativeCoin = coins;
    }
}
}  // namespace

// The sums of the first n levels from the best depend on those levels alone.
void OrderBookItemList::sumBids(int n) {
    sumFromBest(bids.levels_.begin(), bids.levels_.begin() + std::clamp(n, 0, bids.size()));
}

void OrderBookItemList::sumAsks(int n) {
    sumFromBest(asks.levels_.rbegin(), asks.levels_.rbegin() + std::clamp(n, 0, asks.size()));
}

void OrderBookItemList::sumLevels() {
    sumBids(bids.size());
    sumAsks(asks.size());
}

std::shared_ptr<OrderBookItemList> OrderBookItemList::parseSpot(const rapidjson::Value& object, int decimals) {
    auto list = parseDepth(object, CellKind::Number, false);
    list->bids.decimals_ = list->asks.decimals_ = decimals;
    return list;
}

std::shared_ptr<OrderBookItemList> OrderBookItemList::parseSpotStrings(const rapidjson::Value& object, int decimals,
                                                                      DepthLevelCapture* read) {
    auto list = parseDepth(object, CellKind::String, false, read);
    list->bids.decimals_ = list->asks.decimals_ = decimals;
    return list;
}

std::shared_ptr<OrderBookItemList> OrderBookItemList::parseFutures(const rapidjson::Value& object, int decimals,
                                                                  DepthLevelCapture* read) {
    auto list = parseDepth(object, CellKind::Number, true, read);
    list->bids.decimals_ = list->asks.decimals_ = decimals;
    list->bids.futures_ = list->asks.futures_ = true;
    return list;
}

void OrderBookItemList::parseInto(const rapidjson::Value& object, int decimals, bool futures, OrderBookItemList& out,
                                  DepthLevelCapture* read) {
    parseDepthInto(object, CellKind::Number, futures, out, read);
    out.bids.decimals_ = out.asks.decimals_ = decimals;
    out.bids.futures_ = out.asks.futures_ = futures;
}

void OrderBookItemList::parseStringsInto(const rapidjson::Value& object, int decimals, OrderBookItemList& out,
                                         DepthLevelCapture* read) {
    parseDepthInto(object, CellKind::String, false, out, read);
    out.bids.decimals_ = out.asks.decimals_ = decimals;
    out.bids.futures_ = out.asks.futures_ = false;
}

void OrderBookItemList::parseInto(const rapidjson::Value& object, int decimals, const DepthForm& form,
                                  OrderBookItemList& out, DepthLevelCapture* read) {
    if (form.stringCells)
        parseStringsInto(object, decimals, out, read);
    else
        parseInto(object, decimals, form.cells == 3, out, read);
}

// ---- Merging ---------------------------------------------------------------------------------

void OrderBookItemList::mergeUpdate(const OrderBookItemList& update, bool unity) {
    mergeSide(bids, update.bids, unity, false);
    mergeSide(asks, update.asks, unity, true);
}

void OrderBookItemList::mergeUpdate(OrderBookItemList& accumulated, const OrderBookItemList& update,
                                    bool unity) {
    accumulated.mergeUpdate(update, unity);
}

// One pass over the update with a single moving position in the target. The target is
// rebuilt as: `done` (the levels before the position), `head` (update levels inserted at the
// position, the newest first; kept reversed so that the newest is at its back) and the rest
// of the old target from `r` on. This gives the same levels as inserting and removing in
// place, without shifting the array per level.
void OrderBookItemList::mergeSide(OrderBookSide& target, const OrderBookSide& update, bool unity,
                                  bool asks) {
    // The update says how its levels read (spot or futures, decimals).
    target.rows_.clear();
    target.made_.clear();
    target.accumulatedLevels_ = 0;
    target.rowDecimals_ = OrderBookSide::kDecimalsUnread;
    target.futures_ = update.futures_;
    target.decimals_ = update.decimals_;
    target.asks_ = asks;
    auto& t = target.levels_;
    if (unity) {
        t = update.levels_;
        return;
    }
    // The arrays are the thread's own between merges, so that a stream of updates merges
    // without allocating: `done` becomes the side, the side's old array the next `done`.
    static thread_local std::vector<DepthLevel> spare;
    static thread_local std::vector<DepthLevel> head;
    std::vector<DepthLevel> old;
    old.swap(t);
    std::vector<DepthLevel> done;
    done.swap(spare);
    done.clear();
    done.reserve(old.size() + update.levels_.size());
    head.clear();
    size_t r = 0;

    auto atPos = [&]() -> DepthLevel* {
        if (!head.empty()) return &head.back();
        return r < old.size() ? &old[r] : nullptr;
    };
    auto passPos = [&]() {
        if (!head.empty()) {
            done.push_back(head.back());
            head.pop_back();
        } else {
            done.push_back(old[r++]);
        }
    };
    auto dropPos = [&]() {
        if (!head.empty())
            head.pop_back();
        else
            ++r;
    };
    auto assemble = [&]() {
        t.swap(done);
        t.insert(t.end(), head.rbegin(), head.rend());
        t.insert(t.end(), old.begin() + static_cast<std::ptrdiff_t>(r), old.end());
        old.clear();
        spare.swap(old);
    };

    try {
        for (const DepthLevel& u : update.levels_) {
            const double price = u.price;
            DepthLevel* p;
            while ((p = atPos()) && p->price > price) passPos();
            const bool real = u.amount >= DEPTH_MERGE_TOLERANCE;
            if (p) {
                const bool same = std::fabs(price - p->price) < DEPTH_MERGE_TOLERANCE;
                if (real && same)
                    *p = u;  // the level gets its new amount
                else if (real)
                    head.push_back(u);  // a new level
                else if (same)
                    dropPos();  // the level is gone
            } else if (real) {
                head.push_back(u);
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

// ---- Cumulative sums -------------------------------------------------------------------------

void OrderBookItemList::accumulateBids(int n) {
    sumBids(n);
    bids.accumulate(n);
}

void OrderBookItemList::accumulateAsks(int n) {
    sumAsks(n);
    asks.accumulate(n);
}

}  // namespace NData
}  // namespace Velmor
