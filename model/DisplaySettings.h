#pragma once
// The three display settings that market data is formatted with, read from the settings
// manager: "usdCnyRate" (CNY per USD), "showCurrencyType" (1: futures prices in CNY) and
// "showContractType" (1: futures amounts in coins). Until the manager exists, and after it
// is gone at exit, the defaults of a fresh store are answered (1.0, 0, 0).
//
// Threading: callable from any thread; the manager's getters are safe off the UI thread
// (push decoders read the rate). These helpers never create the manager: it owns a
// Handler, which must be made on the UI thread, and a push thread may ask first.

#include <cstdint>

#include "store/PropertyManager.h"

namespace Velmor {
namespace NData {

class DisplaySettings {
public:
    static double usdCnyRate() {
        PropertyManager* p = PropertyManager::peekInstance();
        return p ? p->getDouble("usdCnyRate") : 1.0;
    }
    static int64_t showCurrencyType() {
        PropertyManager* p = PropertyManager::peekInstance();
        return p ? p->getInt64("showCurrencyType") : 0;
    }
    static int64_t showContractType() {
        PropertyManager* p = PropertyManager::peekInstance();
        return p ? p->getInt64("showContractType") : 0;
    }
};

}  // namespace NData
}  // namespace Velmor
