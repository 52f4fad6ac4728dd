/*
 * Builds position lists from replied or pushed JSON and folds them into a longer-lived list.
 * decodeRest and decodePush each return a new list; replaceAll or mergePush then takes over its
 * position objects by pointer, so both lists share them. realisedByContract holds the figures and
 * realisedProfit their total, which is worked out at the end of replaceAll and mergePush, so a
 * freshly decoded list still has a total of 0.
 */
#include "futures/FuturesPositionList.h"

#include "futures/FuturesNumbers.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesPositionList);

std::shared_ptr<FuturesPositionList> FuturesPositionList::decodeRest(const rapidjson::Value* holding,
                                                                     const std::string& coin) {
    auto list = std::make_shared<FuturesPositionList>();
    if (!holding || !holding->IsArray()) return list;
    const int32_t flag = coin == "BTC" ? 0 : 1;
    list->items.reserve(holding->Size());
    for (const rapidjson::Value& element : holding->GetArray()) {
        FuturesPositionDecode d;
        d.decode(element);
        // Tested before the profit line too, so contracts of the other coin leave no entry in
        // realisedByContract.
        if (d.symbol != flag) continue;
        if (d.buySide.amount > 0) list->items.push_back(FuturesPosition::fromDecode(POSITION_LONG, d));
        if (d.sellSide.amount > 0) list->items.push_back(FuturesPosition::fromDecode(POSITION_SHORT, d));
        // Realised profits count even for a contract no longer held.
        list->realisedByContract[d.contractId] +=
            roundedDown4(d.buySide.profitReal) + roundedDown4(d.sellSide.profitReal);
    }
    return list;
}

std::shared_ptr<FuturesPositionList> FuturesPositionList::decodePush(const rapidjson::Value& data, bool isBtc,
                                                                     int bondType) {
    auto list = std::make_shared<FuturesPositionList>();
    if (!data.IsObject()) return list;
    const auto it = data.FindMember("positions");
    if (it == data.MemberEnd() || !it->value.IsArray()) return list;
    for (const rapidjson::Value& element : it->value.GetArray()) {
        // Sides with amount 0 are passed on because mergePush drops a contract's stored positions
        // only when the push names it, and their profitReal still belongs in the sum.
        const FuturesPositionDecode d = FuturesPositionDecode::fromPush(element, isBtc, bondType);
        list->items.push_back(FuturesPosition::fromDecode(POSITION_LONG, d));
        list->items.push_back(FuturesPosition::fromDecode(POSITION_SHORT, d));
    }
    return list;
}

void FuturesPositionList::sumRealised() {
    double sum = 0;
    for (const auto& entry : realisedByContract) sum += entry.second;
    realisedProfit = sum;
}

void FuturesPositionList::replaceAll(const FuturesPositionList& source) {
    // clear() would empty the source as well if both are one list.
    if (&source == this) {
        sumRealised();
        return;
    }
    clear();
    for (const auto& p : source.items) add(p);
    realisedByContract = source.realisedByContract;
    sumRealised();
}

void FuturesPositionList::mergePush(const FuturesPositionList& pushed) {
    std::string last;
    // A copy: listeners of this list may not reach into the pushed one, but `pushed` may be
    // this very list.
    const std::vector<std::shared_ptr<FuturesPosition>> incoming = pushed.items;
    for (const auto& p : incoming) {
        if (p->contractId == last) continue;
        last = p->contractId;
        int insertAt = -1;
        // Walking down keeps the lower indexes valid while removing, and insertAt ends at the
        // lowest index removed. With A, B, B, C and a push for B, indexes 2 and 1 go, C moves to
        // 1, and inserting at 1 puts B back between A and C.
        for (int i = size() - 1; i >= 0; --i) {
            if (items[static_cast<size_t>(i)]->contractId != last) continue;
            removeAt(i);
            insertAt = i;
        }
        if (insertAt < 0) insertAt = size();
        double sum = 0;
        for (const auto& q : incoming) {
            if (q->contractId != last) continue;
            // Each at the same point: a later side lands before an earlier one.
            if (q->amount > 0) insert(insertAt, q);
            sum += roundedDown4(q->profitReal);
        }
        // Assigned, not added: the pushed sum takes the place of the stored one, and a contract
        // handled twice is not counted twice.
        realisedByContract[last] = sum;
    }
    sumRealised();
}

int64_t FuturesPositionList::sumLongAmount(const std::string& contractId) const {
    int64_t sum = 0;
    for (const auto& p : items)
        if (p->direction == POSITION_LONG && p->contractId == contractId) sum += p->amount;
    return sum;
}

int64_t FuturesPositionList::sumShortAmount(const std::string& contractId) const {
    int64_t sum = 0;
    for (const auto& p : items)
        if (p->direction == POSITION_SHORT && p->contractId == contractId) sum += p->amount;
    return sum;
}

// The first match answers for the contract. After a merge with both sides held that is the short
// one, since mergePush inserts the later side in front.
int FuturesPositionList::getLeverRateOf(const std::string& contractId) const {
    for (const auto& p : items)
        if (p->contractId == contractId) return truncatedInt(p->leverRate);
    return 0;
}

int FuturesPositionList::getUnitAmountOf(const std::string& contractId) const {
    for (const auto& p : items)
        if (p->contractId == contractId) return truncatedInt(p->unitAmount);
    return 0;
}

}  // namespace NData
}  // namespace Velmor
