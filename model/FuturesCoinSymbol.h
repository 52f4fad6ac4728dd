#pragma once
// The pushed list of one coin's futures contracts, in the order of the payload.
//
// Threading: decoded on a push thread, then handed to the UI thread, which alone reads it.

#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"

namespace Velmor {
namespace NData {

struct FuturesCoinSymbolItem {
    std::string contractId;    // "contractId"
    std::string contractType;  // "this_week", "next_week", "quarter" (or anything else)
    std::string contractCode;  // the four characters of contractId from offset 4
    std::string marketCode;    // the two characters of contractId from offset 9

    // An item of the id and type; false (and nothing set) when the id is too short to
    // hold its contract and market codes, or when its contract code is not four letters or
    // digits (a dot there would make a key of other parts).
    bool assign(const std::string& id, const std::string& type);

    // Four ASCII letters or digits: a code that extends "com.BTC" to one more coin key.
    static bool isContractCode(const std::string& code);

    bool operator==(const FuturesCoinSymbolItem& o) const {
        return contractId == o.contractId && contractType == o.contractType;
    }
};

class FuturesCoinSymbol : public Util::ArrayList<FuturesCoinSymbolItem> {
public:
    // Shortest contract id that holds both codes.
    static const size_t MIN_CONTRACT_ID_LENGTH = 11;

    // Decodes a pushed array of {"contractId": text, "contractType": text}. Elements that
    // are not objects, lack a text "contractId", or whose id is too short are dropped; a
    // missing or non-text "contractType" counts as an unknown type. A value that is not
    // an array gives an empty list.
    static FuturesCoinSymbol parse(const rapidjson::Value& array);
};

}  // namespace NData
}  // namespace Velmor
