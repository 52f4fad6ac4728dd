#pragma once
// A futures price kept per coin of the coin list (the index or the estimated delivery
// price), named by the coin key, with its display text.
//
// Threading: decoded records are made on push threads; list entries are read and changed
// on the UI thread only.

#include <string>

#include "core/NamePath.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

class FuturesPriceRecord : public OS::Object {
    VELMOR_CLASS_ID(FuturesPriceRecord, OS::Object)
public:
    explicit FuturesPriceRecord(const std::string& key) : name(key) {}

    const std::string& getName() const { return name.getFullName(); }
    // The value at `decimals` (2 for BTC, 3 for LTC), trailing zeros and point removed.
    void setValue(double v, bool isBtc);
    // Rebuilds the text in the display currency of its coin (the USD/CNY rate for a
    // contract shown in CNY) and answers it; a coin no longer listed keeps the text.
    std::wstring updateText();

    NamePath name;
    double value = 0;
    std::wstring text = L"0.00";
};

}  // namespace NData
}  // namespace Velmor
