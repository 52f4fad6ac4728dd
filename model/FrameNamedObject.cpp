/*
 * The frame index is read once, in the constructor, from the first part of the key; later parts
 * play no role.
 */
#include "model/FrameNamedObject.h"

#include "core/NumberText.h"

#include <cstdlib>
#include <stdexcept>

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FrameNamedObject);

FrameNamedObject::FrameNamedObject(const std::string& key) : NamedObject(key) {
    if (namePath_.empty()) throw std::out_of_range("FrameNamedObject: empty name");
    frameIndex_ = frameIndexOf(namePath_.getPart(0));
}

int FrameNamedObject::frameIndexOf(const std::string& firstPart) {
    // A first part shorter than five characters already differs here, so substr(5) starts within
    // the text.
    if (firstPart.compare(0, 5, "frame") != 0) return -1;
    return Util::leadingInt32Or0(std::string_view(firstPart).substr(5));
}

}  // namespace NData
}  // namespace Velmor
