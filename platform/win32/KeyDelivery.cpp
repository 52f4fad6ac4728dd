#include "platform/win32/KeyDelivery.h"

namespace Velmor {
namespace Platform {
namespace detail {

KeyDelivery::Delivery KeyDelivery::press(KeyId key, UINT vk, wchar_t ch, bool autoRepeat) {
    vk &= 0xFF;
    const bool repeat = autoRepeat || held(key);
    const bool nameWasDown = repeat || nameHeld(vk);
    if (!held(key)) {
        hold(key, vk, ch);
        // A fresh press stops the keys held before it from repeating.
        if (!repeat) stopAllBut(key);
    }
    // A repeat is its press again, whatever the window system makes of the key now.
    Delivery d{name_[key], char_[key], nameWasDown, !(repeat && stopped_.test(key))};
    const UINT name = name_[key];
    if (name == VK_TAB) {
        if (!repeat) switching_[key] = nameHeld(VK_MENU);
        if (switching_.test(key)) d.passes = false;
    }
    return d;
}

KeyDelivery::Delivery KeyDelivery::release(KeyId key, UINT vk) {
    vk &= 0xFF;
    const KeyId k = held(key) ? key : byNameStandIn(key, vk);
    // A key never seen going down still has its release delivered, under the name the window
    // system gives it now.
    if (k >= kKeys) return Delivery{vk, 0, false, true};
    const Delivery d{name_[k], 0, false, !switching_.test(k)};
    letGo(k);
    return d;
}

void KeyDelivery::changedElsewhere(KeyId key, UINT vk, bool down, wchar_t ch) {
    vk &= 0xFF;
    if (!down) {
        const KeyId k = held(key) ? key : byNameStandIn(key, vk);
        if (k < kKeys) letGo(k);
        return;
    }
    if (held(key)) return;
    // Down by name only: a key of that name held already is the one.
    if (key >= kByName && nameHeld(vk)) return;
    const KeyId standIn = byNameStandIn(key, vk);
    if (standIn < kKeys) {
        // Now known by its code: the key held by name was this one.
        hold(key, name_[standIn], char_[standIn]);
        stopped_[key] = stopped_[standIn];
        switching_[key] = switching_[standIn];
        letGo(standIn);
        return;
    }
    hold(key, vk, ch);
    stopAllBut(key);
}

void KeyDelivery::releasedElsewhere(UINT vk) {
    vk &= 0xFF;
    for (KeyId k = 0; k < kKeys && count_[vk]; ++k)
        if (name_[k] == vk) letGo(k);
}

void KeyDelivery::hold(KeyId key, UINT vk, wchar_t ch) {
    name_[key] = static_cast<BYTE>(vk);
    char_[key] = ch;
    ++count_[vk];
    stopped_.reset(key);
    switching_.reset(key);
}

void KeyDelivery::stopAllBut(KeyId key) {
    for (KeyId k = 0; k < kKeys; ++k)
        if (name_[k] && k != key) stopped_.set(k);
}

void KeyDelivery::letGo(KeyId key) {
    --count_[name_[key]];
    name_[key] = 0;
    char_[key] = 0;
    stopped_.reset(key);
    switching_.reset(key);
}

KeyDelivery::KeyId KeyDelivery::byNameStandIn(KeyId key, UINT vk) const {
    if (key < kByName) return name_[kByName + vk] ? kByName + vk : kKeys;
    // A caller that knows only names lets go of whichever key of that name is held.
    for (KeyId k = 0; k < kByName && count_[vk]; ++k)
        if (name_[k] == vk) return k;
    return kKeys;
}

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor
