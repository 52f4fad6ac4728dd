#pragma once
// Horizontal and vertical alignment of a string in its layout rectangle. Text is always laid
// out as one line without wrapping.

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class StringFormat {
public:
    StringFormat() = default;
    explicit StringFormat(INT formatFlags, WORD language = 0) : flags_(formatFlags) {}

    Status SetAlignment(StringAlignment align) {
        if (align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
        align_ = align;
        return Ok;
    }
    StringAlignment GetAlignment() const { return align_; }
    Status SetLineAlignment(StringAlignment align) {
        if (align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
        lineAlign_ = align;
        return Ok;
    }
    StringAlignment GetLineAlignment() const { return lineAlign_; }
    INT GetFormatFlags() const { return flags_; }
    Status GetLastStatus() const { return Ok; }

private:
    StringAlignment align_ = StringAlignmentNear;
    StringAlignment lineAlign_ = StringAlignmentNear;
    INT flags_ = 0;
};

}  // namespace Gdiplus
