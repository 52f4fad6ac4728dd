/*
 * Splits a chart object's dotted name into parts and works out its frame number from the first
 * part, both once at construction.
 */
#include "chart/CChartObject.h"

#include <cstdlib>
#include <stdexcept>

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CChartObject);

namespace {
NData::NamePath parsedChartName(const std::string& name) {
    NData::NamePath path(name);
    if (path.empty()) throw std::invalid_argument("chart object name \"" + name + "\" has no part");
    return path;
}
}  // namespace

// Members are initialised in their declared order, so namePath is ready when frameIndex is
// computed from it.
CChartObject::CChartObject(const std::string& n)
    : name(n), namePath(parsedChartName(n)), frameIndex(frameIndexOf(namePath)) {}

CChartObject::~CChartObject() = default;

int CChartObject::frameIndexOf(const NData::NamePath& path) {
    if (path.empty()) return -1;
    const std::string& first = path.getPart(0);
    if (first.compare(0, 5, "frame") != 0) return -1;
    // As atoi reads it: leading digits only, none gives 0; values beyond int saturate.
    long long v = 0;
    // "frame12" gives 12 and "frame3x" gives 3, since the loop stops at the first non-digit.
    for (size_t i = 5; i < first.size() && first[i] >= '0' && first[i] <= '9'; ++i) {
        v = v * 10 + (first[i] - '0');
        if (v > 2147483647LL) return 2147483647;
    }
    return static_cast<int>(v);
}

}  // namespace Chart
}  // namespace Velmor
