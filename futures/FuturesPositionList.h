#pragma once
// The positions of one account in one coin (BTC or LTC), with the realised profit per
// contract as the exchange last reported it. A stored list (in Account2FuturesPositionList)
// is never replaced: replies replace its content (replaceAll) and pushes merge into it
// (mergePush); replied and pushed lists are temporary and lend it their positions.
//
// Threading: the decoders run on pool and push threads and build new lists only; a stored
// list is used on the UI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "futures/FuturesPosition.h"

namespace Velmor {
namespace NData {

class FuturesPositionList : public Util::ArrayList<std::shared_ptr<FuturesPosition>> {
    VELMOR_CLASS_ID(FuturesPositionList, OS::Object)
public:
    // The "holding" array of a reply, for coin "BTC" (symbol 0) or any other coin (symbol
    // 1): a position per side holding contracts, and every element's realised profits
    // (rounded down at 4 decimals) summed per contract. A null or non-array gives an empty
    // list.
    static std::shared_ptr<FuturesPositionList> decodeRest(const rapidjson::Value* holding, const std::string& coin);
    // The "positions" array of a pushed payload: both sides of every element, whatever
    // they hold.
    static std::shared_ptr<FuturesPositionList> decodePush(const rapidjson::Value& data, bool isBtc, int bondType);

    // Makes this list equal to `source` (the same position objects) and takes its realised
    // profits.
    void replaceAll(const FuturesPositionList& source);
    // Merges a pushed list: each pushed contract's positions replace the stored ones at the
    // place of the first, only those holding contracts are kept, and its realised entry
    // becomes the sum the push reports.
    void mergePush(const FuturesPositionList& pushed);

    // Contracts held long (short) in the contract, summed without overflow.
    int64_t sumLongAmount(const std::string& contractId) const;
    int64_t sumShortAmount(const std::string& contractId) const;
    // Of the first position of the contract, cut to an integer; 0 when there is none.
    int getLeverRateOf(const std::string& contractId) const;
    int getUnitAmountOf(const std::string& contractId) const;

    const std::vector<std::shared_ptr<FuturesPosition>>& positions() const { return items; }

    std::map<std::string, double> realisedByContract;
    double realisedProfit = 0;

private:
    void sumRealised();
};

}  // namespace NData
}  // namespace Velmor
