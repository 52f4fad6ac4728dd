/*
 * Splits a dotted key in one pass that fills parts_ and prefixes_ together, so both have the same
 * length and index i means the same piece in each. A rename rebuilds the text and parses it again.
 * The accessors return references into these vectors, which the next parse() invalidates.
 */
#include "core/NamePath.h"

#include <stdexcept>

namespace Velmor {
namespace NData {

void NamePath::parse(const std::string& text) {
    prefixes_.clear();
    parts_.clear();
    size_t start = 0;
    const size_t n = text.size();
    while (start <= n) {
        size_t dot = text.find('.', start);
        if (dot == std::string::npos) dot = n;
        // An empty piece adds nothing: "a..b" gives parts "a", "b" and prefixes "a", "a.b".
        if (dot > start) {
            parts_.emplace_back(text, start, dot - start);
            if (prefixes_.empty())
                prefixes_.push_back(parts_.back());
            else
                prefixes_.push_back(prefixes_.back() + "." + parts_.back());
        }
        start = dot + 1;
    }
}

void NamePath::setFourthPart(const std::string& part) {
    if (parts_.size() < 4) throw std::out_of_range("NamePath: fewer than four parts");
    // A separate string, because parse() clears parts_ before it reads its argument. A part
    // containing dots splits into several, and an empty one drops out, shifting later parts down.
    std::string rebuilt;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (i) rebuilt += '.';
        rebuilt += (i == 3) ? part : parts_[i];
    }
    parse(rebuilt);
}

const std::string& NamePath::getPart(int i) const {
    if (i < 0 || i >= size()) throw std::out_of_range("NamePath: no such part");
    return parts_[static_cast<size_t>(i)];
}

const std::string& NamePath::getPrefix(int i) const {
    if (i < 0 || i >= size()) throw std::out_of_range("NamePath: no such prefix");
    return prefixes_[static_cast<size_t>(i)];
}

const std::string& NamePath::getFullName() const {
    if (prefixes_.empty()) throw std::out_of_range("NamePath: empty name");
    return prefixes_.back();
}

}  // namespace NData
}  // namespace Velmor
