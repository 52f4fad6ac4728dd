#include "chart/CTheme.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CTheme);
VELMOR_DEFINE_CLASS_ID(CDarkTheme);

CTheme::~CTheme() = default;

namespace {
// 0, 2: rising and falling bars; 5-8: indicator lines; 9: backgrounds; 14: grid; 15, 16:
// axis and separators; 20: cross-hair; 21: last-price markers; 34, 36: axis and legend texts.
const uint32_t kDarkColors[CTheme::kColorCount] = {
    0xFF1BD357, 0xFF004718, 0xFFDA1B26, 0xFF3B0E08, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFF9EE30, 0xFFF600FF,
    0xFF66BBFF, 0xFF0A0A0A, 0xFF444444, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF333333, 0xFF444444,
    0xFF666666, 0xFF888888, 0xFFAAAAAA, 0xFFFFFFFF, 0xFFAAAAAA, 0xFFF9EE30, 0xFFAAAAAA, 0xFFFFFF00,
    0xFF000000, 0xFF1BD357, 0xFFE82F2F, 0xFF004A00, 0xFF760000, 0xFF007400, 0xFF8F0000, 0xFFFF6F5E,
    0xFF444444, 0xFF666666, 0xFF888888, 0xFFAAAAAA, 0xFFCCCCCC, 0xFFEEEEEE, 0xFF00ABFF, 0x00000000,
    0x00000000, 0xFFFFAC00};
}  // namespace

uint32_t CDarkTheme::getColor(int index) const {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kColorCount)) return 0;
    return kDarkColors[index];
}

}  // namespace Chart
}  // namespace Velmor
