#pragma once
// The colours of a frame's chart: a table of 42 ARGB values read by index. The dark theme
// is the only one. Which plotter takes which index is fixed by the plotters themselves.
//
// Threading: UI thread only.

#include <cstdint>

#include "core/Object.h"

namespace Velmor {
namespace Chart {

class CTheme : public OS::Object {
    VELMOR_CLASS_ID(CTheme, OS::Object)
public:
    static constexpr int kColorCount = 42;
    ~CTheme() override;
    // The colour of an index; an index outside 0..41 answers 0 (transparent).
    virtual uint32_t getColor(int index) const = 0;
};

class CDarkTheme : public CTheme {
    VELMOR_CLASS_ID(CDarkTheme, CTheme)
public:
    uint32_t getColor(int index) const override;
};

}  // namespace Chart
}  // namespace Velmor
