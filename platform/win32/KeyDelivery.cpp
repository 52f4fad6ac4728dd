#include "platform/win32/KeyDelivery.h"

namespace Velmor {
namespace Platform {
namespace detail {

bool KeyDelivery::passes(UINT vk, bool down, bool repeat, bool altHeld, const BYTE* held) {
    vk &= 0xFF;
    if (!down)
        stopped_.reset(vk);
    else if (!repeat)
        pressed(vk, held);
    else if (stopped_.test(vk))
        return false;
    if (vk == VK_TAB) {
        if (down && !repeat) switching_ = altHeld;
        if (switching_) {
            if (!down) switching_ = false;
            return false;
        }
    }
    return true;
}

void KeyDelivery::changedElsewhere(UINT vk, bool down, const BYTE* held) {
    vk &= 0xFF;
    if (down) {
        pressed(vk, held);
    } else {
        stopped_.reset(vk);
        if (vk == VK_TAB) switching_ = false;
    }
}

void KeyDelivery::pressed(UINT vk, const BYTE* held) {
    for (UINT k = 0; k < 256; ++k)
        if (k != vk && (held[k] & 0x80)) stopped_.set(k);
    stopped_.reset(vk);
}

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor
