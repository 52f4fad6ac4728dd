#pragma once
// Every piece of a chart (area, plotter, value range, timeline, data source, data provider)
// is a chart object named by a dotted path: frame ("frame0"), pane ("frame0.k0"), area
// ("frame0.k0.main") and role ("frame0.k0.main.grid"). The chart manager registers and finds
// each under its full name; objects find their collaborators by names derived from theirs.
//
// Threading: UI thread only.

#include <string>

#include "core/NamePath.h"
#include "core/Object.h"

namespace Velmor {
namespace Chart {

class CChartObject : public OS::Object {
    VELMOR_CLASS_ID(CChartObject, OS::Object)
public:
    // A name without a non-empty segment throws std::invalid_argument.
    explicit CChartObject(const std::string& name);
    ~CChartObject() override;

    // Resolves collaborators by name through the chart manager; nothing here.
    virtual void bind() {}

    // The prefix of a level (0 frame, 1 pane, 2 area, 3 role); a level the name does not
    // have throws std::out_of_range.
    const std::string& getPrefix(int level) const { return namePath.getPrefix(level); }
    // The whole name without empty segments: the registration key.
    const std::string& getFullName() const { return namePath.getFullName(); }
    int levels() const { return namePath.size(); }
    const std::string& getPart(int i) const { return namePath.getPart(i); }
    int getFrameIndex() const { return frameIndex; }

    // "frameN..." gives N as atoi reads it (no digits: 0); another first part gives -1.
    static int frameIndexOf(const NData::NamePath& path);

    const std::string name;
    const NData::NamePath namePath;
    const int frameIndex;
};

}  // namespace Chart
}  // namespace Velmor
