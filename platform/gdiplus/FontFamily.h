#pragma once
// A font family by name. Every family is usable: glyphs it lacks (or the whole family, when it
// is not installed) come from the fallback chain ending in the CJK family.

#include <string>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class FontFamily {
public:
    FontFamily() = default;
    explicit FontFamily(const WCHAR* name);

    Status GetFamilyName(WCHAR name[32], WORD language = 0) const;
    BOOL IsAvailable() const { return !name_.empty(); }
    Status GetLastStatus() const { return name_.empty() ? FontFamilyNotFound : Ok; }
    const std::wstring& name() const { return name_; }

private:
    std::wstring name_;
};

}  // namespace Gdiplus
