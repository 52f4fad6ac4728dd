#pragma once
// A dotted model key ("cn.BTC.orderBook_Dot01") split once into its parts and its
// cumulative prefixes, so that callers read "the coin key" or "the site code" without
// splitting again.
//
// Threading: a value type without shared state; a NamePath that is not changed may be read
// from any thread.

#include <string>
#include <vector>

namespace Velmor {
namespace NData {

class NamePath {
public:
    NamePath() = default;
    explicit NamePath(const std::string& text) { parse(text); }
    explicit NamePath(const char* text) { parse(text ? std::string(text) : std::string()); }

    // Replaces both vectors by the split of text. Empty pieces (two dots in a row, a leading
    // or trailing dot) are no parts: "cn..BTC." is the same key as "cn.BTC".
    void parse(const std::string& text);

    // Replaces part 3 (counted from 0) and parses the rebuilt key again, so the prefixes
    // follow. Fewer than four parts throws std::out_of_range.
    void setFourthPart(const std::string& part);

    const std::vector<std::string>& getParts() const { return parts_; }
    const std::vector<std::string>& getPrefixes() const { return prefixes_; }
    int size() const { return static_cast<int>(parts_.size()); }
    bool empty() const { return parts_.empty(); }

    // Part or prefix i; an index the key does not have throws std::out_of_range.
    const std::string& getPart(int i) const;
    const std::string& getPrefix(int i) const;
    // The whole key (the last prefix); an empty key throws std::out_of_range.
    const std::string& getFullName() const;

    bool operator==(const NamePath& other) const { return parts_ == other.parts_; }
    bool operator!=(const NamePath& other) const { return !(*this == other); }

private:
    std::vector<std::string> prefixes_;
    std::vector<std::string> parts_;
};

}  // namespace NData
}  // namespace Velmor
