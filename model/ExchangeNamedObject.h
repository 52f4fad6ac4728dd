#pragma once
// Named objects of the market side, from the most general to the most specific key:
// a site-bound object ("cn..."), a coin-bound one ("cn.BTC..."), a K-line series
// ("cn.BTC.15m"). They add nothing but their place in the class-id test.
//
// Threading: as NamedObject (the key is fixed).

#include <string>

#include "core/NamedObject.h"

namespace Velmor {
namespace NData {

class ExchangeNamedObject : public NamedObject {
    VELMOR_CLASS_ID(ExchangeNamedObject, NamedObject)
public:
    explicit ExchangeNamedObject(const std::string& key) : NamedObject(key) {}
};

class CoinNamedObject : public ExchangeNamedObject {
    VELMOR_CLASS_ID(CoinNamedObject, ExchangeNamedObject)
public:
    explicit CoinNamedObject(const std::string& key) : ExchangeNamedObject(key) {}
};

class OHLCDataNamedObject : public CoinNamedObject {
    VELMOR_CLASS_ID(OHLCDataNamedObject, CoinNamedObject)
public:
    explicit OHLCDataNamedObject(const std::string& key) : CoinNamedObject(key) {}
};

}  // namespace NData
}  // namespace Velmor
