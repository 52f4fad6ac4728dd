/*
 * Parses the pushed text into an AutoMarginDecode, which deliver() later hands to setAutoConvert
 * together with the account found for this handler.
 */
#include "push/FuturesAutoMarginHandler.h"

#include <climits>

#include "push/PushTargets.h"
#include "push/PushedAccount.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(AutoMarginDecode);
VELMOR_DEFINE_CLASS_ID(FuturesAutoMarginHandler);

// The length bounds each read, so the text needs no terminating null. "-12x" gives -12 and "abc"
// gives 0.
int FuturesAutoMarginHandler::decimalPrefixValue(const char* text, size_t length) {
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                          text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at INT_MAX + 1 after each digit keeps the next multiplication within long long
        // and still leaves room for INT_MIN: "-2147483648" comes out exact, while "2147483648" is
        // brought down to 2147483647 below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

FuturesAutoMarginHandler::Result FuturesAutoMarginHandler::decode(const rapidjson::Value& payload) {
    // A payload that is not text throws, whereas a text without digits decodes to 0 and is
    // delivered.
    if (!payload.IsString()) throw OS::Exception();
    auto value = std::make_shared<AutoMarginDecode>();
    value->autoMargin = decimalPrefixValue(payload.GetString(), payload.GetStringLength());
    return value;
}

void FuturesAutoMarginHandler::deliver(const Result& value) {
    if (!value) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(*this);
    PushTargets& targets = PushTargets::get();
    if (account && targets.setAutoConvert) targets.setAutoConvert(value->autoMargin, account);
}

}  // namespace SIO
}  // namespace Velmor
