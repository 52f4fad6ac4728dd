#pragma once
// What one layout of one frame shows in each of its K-line panes: the period, the indicator
// over the price chart, the sub-chart indicators in display order with how many are shown,
// the parameter sets last used per indicator name, and the zoom level. A pane is named by its
// key ("k0" ... "k3"). The template store keeps six per frame (one per layout) and writes a
// frame's text whenever one of them changes (TemplateConfigRegistry).
//
// Held by value in the store's slots; the copy constructor copies every field.
//
// Threading: UI thread only.

#include <map>
#include <string>
#include <vector>

namespace Velmor {
namespace Chart {

class TemplateConfigRegistry;

class CTemplateConfig {
public:
    // Sub-chart names each pane's list holds, so that every index 0..8 has an entry.
    static constexpr int kSubChartSlots = 9;
    static const char* const kNone;  // "NONE"

    CTemplateConfig(TemplateConfigRegistry* registry, int slot);
    CTemplateConfig(const CTemplateConfig&) = default;
    CTemplateConfig& operator=(const CTemplateConfig&) = default;
    virtual ~CTemplateConfig();

    // Reading; none of these saves.
    // The period of the first pane with that key, or "".
    std::string getPeriod(const std::string& pane) const;
    // The pane's main indicator, or "NONE".
    std::string getMainIndicator(const std::string& pane) const;
    // The pane's sub-chart count, or -1 when the pane has none.
    int getIndicatorCount(const std::string& pane) const;
    // Entry `index` of the pane's sub-chart list; "NONE" for an index outside 0..8 (taken
    // as unsigned), past the end of a short list, or a pane without a list.
    std::string getIndicatorAt(const std::string& pane, int index) const;
    // The pane's zoom level, or -1 (unset).
    int getZoom(const std::string& pane) const;
    // Completes a bare indicator name with the parameters last remembered for it in this
    // pane (the first remembered entry longer than the name that starts with it); a name
    // with "(" or a pane without remembered entries is left as it is.
    void resolveMainIndicator(const std::string& pane, std::string& name) const;
    void resolveSubIndicator(const std::string& pane, std::string& name) const;

    // Writing; each ends with the registry's save of the slot (unless saving is held).
    // Sets the period of every pane with that key; saves even when none matched.
    void setPeriod(const std::string& pane, const std::string& period);
    // Only for a pane that has a main-indicator entry; otherwise nothing happens.
    void setMainIndicator(const std::string& pane, const std::string& name);
    // Remembers a parameter set (NAME(a:b:...)); each name keeps its newest one, last.
    void rememberMainIndicator(const std::string& pane, const std::string& key);
    void rememberSubIndicator(const std::string& pane, const std::string& key);
    // Only for a pane that has a zoom entry; otherwise nothing happens.
    void setZoom(const std::string& pane, int level);

    // Asks the registry to save this configuration's slot.
    void save() const;

    TemplateConfigRegistry* registry;
    int slot;
    std::vector<std::string> panes;
    std::vector<std::string> periods;  // parallel to panes, with the leading dot (".15m")
    std::map<std::string, std::string> mainIndicators;
    std::map<std::string, std::vector<std::string>> mainIndicatorKeys;
    std::map<std::string, int> subChartCounts;
    std::map<std::string, std::vector<std::string>> subChartIndicators;
    std::map<std::string, std::vector<std::string>> subChartIndicatorKeys;
    std::map<std::string, int> zooms;

protected:
    // Fills the defaults of a layout's panes (every pane the same entries).
    void fillDefaults(const std::vector<std::string>& paneKeys, const std::vector<std::string>& panePeriods);

private:
    static void remember(std::map<std::string, std::vector<std::string>>& lists, const std::string& pane,
                         const std::string& key);
    static void resolve(const std::map<std::string, std::vector<std::string>>& lists, const std::string& pane,
                        std::string& name);
};

// The six layouts' configurations; they differ only in the defaults they start with.
class CDefaultTemplateConfig : public CTemplateConfig {
public:
    CDefaultTemplateConfig(TemplateConfigRegistry* registry, int slot);
};
class CDualAreaHorzTemplateConfig : public CTemplateConfig {
public:
    CDualAreaHorzTemplateConfig(TemplateConfigRegistry* registry, int slot);
};
class CDualAreaVertTemplateConfig : public CTemplateConfig {
public:
    CDualAreaVertTemplateConfig(TemplateConfigRegistry* registry, int slot);
};
class CTripleAreaTemplateConfig : public CTemplateConfig {
public:
    CTripleAreaTemplateConfig(TemplateConfigRegistry* registry, int slot);
};
class CTripleAreaHandstandTemplateConfig : public CTemplateConfig {
public:
    CTripleAreaHandstandTemplateConfig(TemplateConfigRegistry* registry, int slot);
};
class CQuadAreaTemplateConfig : public CTemplateConfig {
public:
    CQuadAreaTemplateConfig(TemplateConfigRegistry* registry, int slot);
};

}  // namespace Chart
}  // namespace Velmor
