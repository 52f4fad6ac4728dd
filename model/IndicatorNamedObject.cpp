#include "model/IndicatorNamedObject.h"

#include <cctype>
#include <limits>
#include <stdexcept>
#include <string>

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(IndicatorNamedObject);

namespace {
// A decimal integer from the leading characters (blanks, an optional sign, digits), 0 when
// there are no digits. Keys come from stored templates: a number beyond the int range stops
// at its end instead of overflowing.
int readLeadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}
}  // namespace

IndicatorNamedObject::IndicatorNamedObject(const std::string& key) : OHLCDataNamedObject(key) {
    if (namePath_.size() < 4)
        throw std::out_of_range("indicator key \"" + key + "\" has fewer than four dotted parts (site.coin.period.NAME)");
    const std::string part = namePath_.getPart(3);
    const size_t open = part.find('(');
    if (open == std::string::npos) {
        indicatorName_ = part;
        return;
    }
    indicatorName_ = part.substr(0, open);
    const size_t close = part.find(')');
    // Nothing between the brackets, or ")" before "(": no parameters, key unchanged.
    if (close == std::string::npos || close < open + 2) return;

    std::vector<int> values;
    const std::string inner = part.substr(open + 1, close - open - 1);
    size_t start = 0;
    while (start < inner.size()) {
        size_t colon = inner.find(':', start);
        if (colon == std::string::npos) colon = inner.size();
        values.push_back(readLeadingInt(inner.substr(start, colon - start)));
        start = colon + 1;
    }
    setParameters(values);
}

void IndicatorNamedObject::setParameters(const int* values, int count) {
    parameters_.clear();
    if (count < 1) {
        namePath_.setFourthPart(indicatorName_);
        return;
    }
    std::string text = indicatorName_ + "(";
    for (int i = 0; i < count; ++i) {
        if (i) text += ':';
        text += std::to_string(values[i]);
        parameters_.push_back(values[i]);
    }
    text += ')';
    namePath_.setFourthPart(text);
}

}  // namespace NData
}  // namespace Velmor
