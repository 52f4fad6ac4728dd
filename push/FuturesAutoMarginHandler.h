#pragma once
// An account's auto-margin channel ("vq_future_auto_margin"): a text holding the new value
// as a decimal integer (leading blanks and one sign allowed; reading stops at the first
// other character; 0 when there is no digit), passed to the futures account manager.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "core/Object.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class AutoMarginDecode : public OS::Object {
    VELMOR_CLASS_ID(AutoMarginDecode, OS::Object)
public:
    int autoMargin = 1;
};

class FuturesAutoMarginHandler : public AbstractSioEventHandler<AutoMarginDecode> {
    VELMOR_CLASS_ID(FuturesAutoMarginHandler, AbstractSioEventHandler<AutoMarginDecode>)
public:
    FuturesAutoMarginHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

    // The value of a text as read above, kept within the range of int.
    static int decimalPrefixValue(const char* text, size_t length);

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& value) override;
};

}  // namespace SIO
}  // namespace Velmor
