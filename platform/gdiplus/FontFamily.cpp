/*
 * Keeps a family name, empty when given null, and copies it out cut to 31 characters and a
 * terminator.
 */
#include "platform/gdiplus/FontFamily.h"

namespace Gdiplus {

FontFamily::FontFamily(const WCHAR* name) {
    if (name) name_ = name;
}

Status FontFamily::GetFamilyName(WCHAR name[32], WORD) const {
    if (!name) return InvalidParameter;
    size_t n = name_.size() < 31 ? name_.size() : 31;
    name_.copy(name, n);
    name[n] = 0;
    return Ok;
}

}  // namespace Gdiplus
