#pragma once
// What keeps one coin's K-line series up to date while the coin has users: started when the
// coin gets its first user, stopped when its last user lets go (OHLCDataManager). The REST
// client provides the one kind the program uses (OHLCDataRESTAdapter: a full load, then
// polling of the 1-minute series).
//
// Threading: UI thread only.

#include <string>

#include "model/ExchangeNamedObject.h"

namespace Velmor {
namespace NData {

class OHLCDataAdapter : public CoinNamedObject {
    VELMOR_CLASS_ID(OHLCDataAdapter, CoinNamedObject)
public:
    // Named by the coin key.
    explicit OHLCDataAdapter(const std::string& coinKey) : CoinNamedObject(coinKey) {}
    ~OHLCDataAdapter() override = default;

    virtual void start() = 0;
    virtual void stop() = 0;

    // Set before start() and cleared before stop(), by the manager only; every step of an
    // adapter checks it.
    bool running = false;
};

}  // namespace NData
}  // namespace Velmor
