#pragma once
// A named object that belongs to a frame: its first part is "frame" and a number
// ("frame0", "frame0.order.main"); that number is its frame index.
//
// Threading: UI thread (frames and their panes).

#include <string>

#include "core/NamedObject.h"

namespace Velmor {
namespace NData {

class FrameNamedObject : public NamedObject {
    VELMOR_CLASS_ID(FrameNamedObject, NamedObject)
public:
    // A key without parts throws std::out_of_range.
    explicit FrameNamedObject(const std::string& key);

    // N of a first part "frameN" (read as atoi reads: "frame12x" is 12, "frame" is 0), -1
    // when the first part does not begin with "frame".
    int getFrameIndex() const { return frameIndex_; }
    static int frameIndexOf(const std::string& firstPart);

private:
    int frameIndex_ = -1;
};

}  // namespace NData
}  // namespace Velmor
