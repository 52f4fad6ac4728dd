#include "chart/TemplateConfigText.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "core/Exception.h"
#include "indicators/Indicator.h"
#include "indicators/IndicatorManager.h"
#include "model/IndicatorNamedObject.h"
#include "model/OHLCPeriod.h"

// Format of one configuration (fields in this order for version 4, each ending with ","):
//   panes and periods as counted lists ("2,k0,k1,"), the main indicators as a counted map of
//   texts ("1,k0,MA,"), the remembered main parameter sets as a counted map of counted lists,
//   the sub-chart counts as a counted map of integers, the sub-chart names and the remembered
//   sub-chart parameter sets as counted maps of lists, the zoom levels as a counted map of
//   integers. Empty pieces between separators are skipped, so no text may be empty or hold
//   "," or ";". Versions 1 to 3 carry fewer fields (see kFields).

namespace Velmor {
namespace Chart {
namespace TemplateConfigText {

namespace {

enum Field { kPanes, kPeriods, kMainIndicators, kMainKeys, kSubCounts, kSubIndicators, kSubKeys, kZooms };

const std::vector<Field>& fieldsOf(int version) {
    static const std::vector<Field> v1{kPanes, kPeriods, kSubCounts, kSubIndicators};
    static const std::vector<Field> v2{kPanes, kPeriods, kSubCounts, kSubIndicators, kZooms};
    static const std::vector<Field> v3{kPanes, kPeriods, kMainIndicators, kSubCounts, kSubIndicators, kZooms};
    static const std::vector<Field> v4{kPanes,      kPeriods,       kMainIndicators, kMainKeys,
                                       kSubCounts, kSubIndicators, kSubKeys,        kZooms};
    switch (version) {
        case 1: return v1;
        case 2: return v2;
        case 3: return v3;
        default: return v4;
    }
}

// Bounds on what a text may claim: far above what the program writes, low enough that a
// damaged count cannot make the reader build huge lists.
constexpr int kMaxPanes = 4;
constexpr int kMaxMapEntries = 16;
constexpr int kMaxListItems = 4096;
constexpr int kMaxZoom = 16;

// Splits at one separator, skipping empty pieces, without copying.
class Pieces {
public:
    Pieces(std::string_view text, char separator) : text_(text), separator_(separator) {}
    bool next(std::string_view& out) {
        while (pos_ < text_.size() && text_[pos_] == separator_) ++pos_;
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find(separator_, pos_);
        if (end == std::string_view::npos) end = text_.size();
        out = text_.substr(pos_, end - pos_);
        pos_ = end;
        return true;
    }

private:
    std::string_view text_;
    char separator_;
    size_t pos_ = 0;
};

// A decimal integer of at most nine digits with an optional "-": what the program writes.
bool readInt(std::string_view s, int& out) {
    size_t i = 0;
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i >= s.size() || s.size() - i > 9) return false;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

// Reads the fields of one configuration from its pieces.
class ConfigReader {
public:
    ConfigReader(std::string_view piece, std::string& why) : tokens_(piece, ','), why_(why) {}

    bool count(int limit, int& n) {
        std::string_view t;
        if (!tokens_.next(t)) return fail("a count is missing");
        if (!readInt(t, n)) return fail("a count is not a number");
        if (n < 0 || n > limit) return fail("a count is out of range");
        return true;
    }
    bool text(std::string& out) {
        std::string_view t;
        if (!tokens_.next(t)) return fail("the text ends early");
        out.assign(t.data(), t.size());
        return true;
    }
    bool integer(int& out) {
        std::string_view t;
        if (!tokens_.next(t)) return fail("the text ends early");
        if (!readInt(t, out)) return fail("a value is not a number");
        return true;
    }
    // The readers below fill containers in place: a list keeps its strings' storage and a
    // map keeps the entries whose keys come again, so reading a text over the configuration
    // it was written from allocates next to nothing.
    bool list(int limit, std::vector<std::string>& out) {
        int n = 0;
        if (!count(limit, n)) return false;
        size_t i = 0;
        for (; i < static_cast<size_t>(n); ++i) {
            std::string_view t;
            if (!tokens_.next(t)) return fail("the text ends early");
            if (i < out.size())
                out[i].assign(t.data(), t.size());
            else
                out.emplace_back(t.data(), t.size());
        }
        out.resize(i);
        return true;
    }
    bool textMap(std::map<std::string, std::string>& out) {
        return map(out, [this](std::string& value) { return text(value); });
    }
    bool intMap(std::map<std::string, int>& out) {
        return map(out, [this](int& value) { return integer(value); });
    }
    bool listMap(std::map<std::string, std::vector<std::string>>& out) {
        return map(out, [this](std::vector<std::string>& value) { return list(kMaxListItems, value); });
    }

private:
    // A counted map: entries of keys the text names are read over, the others go.
    template <typename V, typename ReadValue>
    bool map(std::map<std::string, V>& out, ReadValue readValue) {
        int n = 0;
        if (!count(kMaxMapEntries, n)) return false;
        typename std::map<std::string, V>::iterator named[kMaxMapEntries];
        for (int i = 0; i < n; ++i) {
            std::string_view t;
            if (!tokens_.next(t)) return fail("the text ends early");
            key_.assign(t.data(), t.size());
            auto entry = out.try_emplace(key_).first;
            if (!readValue(entry->second)) return false;
            named[i] = entry;
        }
        for (auto it = out.begin(); it != out.end();)
            it = std::find(named, named + n, it) == named + n ? out.erase(it) : std::next(it);
        return true;
    }
    bool fail(const char* what) {
        why_ = what;
        return false;
    }
    std::string key_;
    Pieces tokens_;
    std::string& why_;
};

bool isPeriod(const std::string& period) {
    return period.size() > 1 && period[0] == '.' && NData::findOHLCPeriod(period.substr(1)) >= 0;
}

std::string buildNormalPart(const std::string& part);

// The normal form of an indicator's own part (NAME or NAME(a:b:...)) with its parameters
// clamped to their ranges, or "" when it names no indicator.
std::string normalisedIndicatorPart(const std::string& part) {
    if (part.empty() || part.find('.') != std::string::npos) return std::string();
    // Texts repeat across panes and frames: each is worked out once (building an indicator
    // is the costly part). Bounded, so damaged texts cannot grow it without end.
    static std::unordered_map<std::string, std::string> known;
    auto hit = known.find(part);
    if (hit != known.end()) return hit->second;
    if (known.size() > 512) known.clear();
    std::string normal = buildNormalPart(part);
    known.emplace(part, normal);
    return normal;
}

std::string buildNormalPart(const std::string& part) {
    try {
        const std::shared_ptr<NData::Indicator> indicator =
            NData::IndicatorManager::createIndicator(NData::IndicatorNamedObject("cn.BTC.15m." + part));
        return indicator ? indicator->getNamePath().getPart(3) : std::string();
    } catch (const OS::Exception&) {
        return std::string();
    } catch (const std::exception&) {
        return std::string();
    }
}

// A name with parameters gets them clamped to their ranges; a bare name stays bare (it is
// completed from the remembered parameters when used). "" when it names no indicator.
std::string normalisedEntry(const std::string& entry) {
    std::string normal = normalisedIndicatorPart(entry);
    if (normal.empty() || entry.find('(') != std::string::npos) return normal;
    return entry;
}

// Remembered parameter sets: each entry normalised, unknown ones dropped.
void normaliseKeys(std::map<std::string, std::vector<std::string>>& lists) {
    for (auto& entry : lists) {
        std::vector<std::string>& keys = entry.second;
        size_t kept = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string normal = normalisedEntry(keys[i]);
            if (!normal.empty()) keys[kept++] = std::move(normal);
        }
        keys.resize(kept);
    }
}

// A bare name stays as written (the builders skip names they do not know); a name with
// parameters gets them clamped, or "NONE" when it names no indicator.
std::string normalisedSubChartEntry(const std::string& entry) {
    if (entry.find('(') == std::string::npos) return entry;
    std::string normal = normalisedIndicatorPart(entry);
    return normal.empty() ? std::string(CTemplateConfig::kNone) : normal;
}

// Reads into `read`, which the caller drops when any configuration fails. Each field the
// version carries replaces what `read` held of it.
bool readConfig(std::string_view piece, int version, CTemplateConfig& read, std::string& why) {
    const CTemplateConfig& config = read;
    ConfigReader r(piece, why);
    static thread_local std::vector<std::string> panes;
    for (Field f : fieldsOf(version)) {
        bool ok = true;
        switch (f) {
            case kPanes: ok = r.list(kMaxPanes, panes); break;
            case kPeriods: ok = r.list(kMaxPanes, read.periods); break;
            case kMainIndicators: ok = r.textMap(read.mainIndicators); break;
            case kMainKeys: ok = r.listMap(read.mainIndicatorKeys); break;
            case kSubCounts: ok = r.intMap(read.subChartCounts); break;
            case kSubIndicators: ok = r.listMap(read.subChartIndicators); break;
            case kSubKeys: ok = r.listMap(read.subChartIndicatorKeys); break;
            case kZooms: ok = r.intMap(read.zooms); break;
        }
        if (!ok) return false;
    }
    // A layout has its own panes; a text that names others was not written for it.
    if (panes != config.panes) {
        why = "a layout lists panes it does not have";
        return false;
    }
    if (read.periods.size() != panes.size() ||
        !std::all_of(read.periods.begin(), read.periods.end(), isPeriod)) {
        why = "a pane's period is not a K-line period";
        return false;
    }
    if (version <= 2) {
        // Older programs knew only the first four sub-charts; the later ones follow them.
        static const char* const kLater[] = {"RSI", "DMI", "OBV", "BOLL", "SAR"};
        for (const std::string& pane : read.panes)
            for (const char* name : kLater) read.subChartIndicators[pane].push_back(name);
    }
    for (auto& entry : read.mainIndicators)
        if (entry.second != CTemplateConfig::kNone) {
            const std::string normal = normalisedEntry(entry.second);
            entry.second = normal.empty() ? std::string(CTemplateConfig::kNone) : normal;
        }
    normaliseKeys(read.mainIndicatorKeys);
    normaliseKeys(read.subChartIndicatorKeys);
    for (auto& entry : read.subChartCounts)
        entry.second = std::clamp(entry.second, 0, CTemplateConfig::kSubChartSlots);
    for (auto& entry : read.subChartIndicators) {
        std::vector<std::string>& names = entry.second;
        for (std::string& name : names) name = normalisedSubChartEntry(name);
        names.resize(CTemplateConfig::kSubChartSlots, CTemplateConfig::kNone);
    }
    for (auto& entry : read.zooms) entry.second = std::clamp(entry.second, -1, kMaxZoom);
    return true;
}

// What can be written so that it reads back: not empty, no separator. (A plain loop: the
// texts are short, and a search for either of two characters costs a call per character.)
bool writable(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c == ',' || c == ';') return false;
    return true;
}

void appendInt(std::string& out, int v) {
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, static_cast<size_t>(r.ptr - digits));
    out += ',';
}

void appendText(std::string& out, const std::string& text) {
    out += text;
    out += ',';
}

void appendList(std::string& out, const std::vector<std::string>& items) {
    const int n = static_cast<int>(std::count_if(items.begin(), items.end(), writable));
    appendInt(out, n);
    for (const std::string& item : items)
        if (writable(item)) appendText(out, item);
}

template <typename Map, typename Write>
void appendMap(std::string& out, const Map& map, Write writeValue) {
    int n = 0;
    for (const auto& entry : map)
        if (writable(entry.first)) ++n;
    appendInt(out, n);
    for (const auto& entry : map) {
        if (!writable(entry.first)) continue;
        appendText(out, entry.first);
        writeValue(entry.second);
    }
}

}  // namespace

void appendConfig(std::string& out, const CTemplateConfig& c) {
    appendList(out, c.panes);
    appendList(out, c.periods);
    appendMap(out, c.mainIndicators,
              [&out](const std::string& v) { appendText(out, writable(v) ? v : std::string(CTemplateConfig::kNone)); });
    appendMap(out, c.mainIndicatorKeys, [&out](const std::vector<std::string>& v) { appendList(out, v); });
    appendMap(out, c.subChartCounts, [&out](int v) { appendInt(out, v); });
    appendMap(out, c.subChartIndicators, [&out](const std::vector<std::string>& v) { appendList(out, v); });
    appendMap(out, c.subChartIndicatorKeys, [&out](const std::vector<std::string>& v) { appendList(out, v); });
    appendMap(out, c.zooms, [&out](int v) { appendInt(out, v); });
}

std::string write(int activeLayout, const std::vector<CTemplateConfig>& configs) {
    std::string out;
    // About the size of the last text, so that the text grows once at most.
    static thread_local size_t lastSize = 1400;
    out.reserve(lastSize + 64);
    out += "TEMPLATE_CONFIG;";
    out += std::to_string(kVersion);
    out += ';';
    out += std::to_string(activeLayout);
    out += ';';
    for (size_t i = 0; i < configs.size(); ++i) {
        if (i > 0) out += ';';
        appendConfig(out, configs[i]);
    }
    lastSize = out.size();
    return out;
}

bool read(const std::string& text, std::vector<CTemplateConfig>& configs, int& activeLayout, std::string& why,
          int* versionOut, std::vector<CTemplateConfig>* scratch) {
    if (versionOut) *versionOut = 0;
    if (configs.size() != static_cast<size_t>(kLayouts)) {
        why = "the slot does not hold six layouts";
        return false;
    }
    Pieces pieces(text, ';');
    std::string_view parts[3 + kLayouts];
    int n = 0;
    std::string_view piece;
    while (pieces.next(piece)) {
        if (n == 3 + kLayouts) {
            why = "it holds more layouts than there are";
            return false;
        }
        parts[n++] = piece;
    }
    if (n < 2 || parts[0] != "TEMPLATE_CONFIG") {
        why = "it is not a template text";
        return false;
    }
    int version = 0;
    if (!readInt(parts[1], version) || version < 1) {
        why = "its version is not a number";
        return false;
    }
    if (versionOut) *versionOut = version;
    if (version > kVersion) {
        why = "it was written by a newer version (" + std::to_string(version) + ")";
        return false;
    }
    if (n != 3 + kLayouts) {
        why = "it does not hold six layouts";
        return false;
    }
    int layout = 0;
    if (!readInt(parts[2], layout)) {
        why = "its layout is not a number";
        return false;
    }
    // A layout the frames do not have: the frame shows the first one.
    if (layout < 0 || layout >= kLayouts) layout = 0;
    // Read into other configurations, so that a text that fails changes nothing. The current
    // text carries every field, so only what identifies a configuration is taken over (into
    // the caller's scratch configurations, whose storage is read over); older texts keep what
    // they do not carry, so they start from a whole copy.
    std::vector<CTemplateConfig> local;
    std::vector<CTemplateConfig>& read = scratch ? *scratch : local;
    if (version == kVersion && read.size() == configs.size()) {
        for (size_t j = 0; j < configs.size(); ++j) {
            read[j].registry = configs[j].registry;
            read[j].slot = configs[j].slot;
            read[j].panes = configs[j].panes;
        }
    } else {
        read = configs;
    }
    for (int j = 0; j < kLayouts; ++j) {
        std::string reason;
        if (!readConfig(parts[3 + j], version, read[static_cast<size_t>(j)], reason)) {
            why = "layout " + std::to_string(j) + ": " + reason;
            return false;
        }
    }
    configs.swap(read);
    activeLayout = layout;
    return true;
}

}  // namespace TemplateConfigText
}  // namespace Chart
}  // namespace Velmor
