/*
 * Writes single values into per-account records that live in the shared list. Each setter goes
 * through getSettings, so the first write for a key also creates its record. The futures setters
 * return early on an equal value and notify only after the store, so a listener that reads the
 * record sees the new value; the password and flag setters store without telling anyone.
 */
#include "model/AccountSettingsManager.h"

#include "model/AccountSettingsList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

AccountSettingsManager::AccountSettingsManager(AccountSettingsList& list) : list_(list) {}

AccountSettingsManager* AccountSettingsManager::createInstance() {
    return new AccountSettingsManager(*AccountSettingsList::getInstance());
}

std::shared_ptr<AccountSettings> AccountSettingsManager::getSettings(const std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    std::shared_ptr<AccountSettings> s = list_.find(key);
    if (!s) {
        s = std::make_shared<AccountSettings>(key);
        list_.add(s);
    }
    return s;
}

void AccountSettingsManager::setTradePasswordEnabled(const std::string& key, int value) {
    getSettings(key)->tradePasswordEnabled = value;
}

void AccountSettingsManager::setTradePasswordRequired(const std::string& key, int required) {
    getSettings(key)->tradePasswordEnabled = required == 0 ? 1 : 0;
}

void AccountSettingsManager::setSettingFlags(const std::string& key, int64_t flags) {
    auto s = getSettings(key);
    const uint64_t bits = static_cast<uint64_t>(flags);
    // Both flags are overwritten on each call: 64 (bit 6 alone) turns strategy orders on and trail
    // orders off.
    s->strategyOrdersEnabled = (bits >> 6) & 1u;
    s->trailOrdersEnabled = (bits >> 20) & 1u;
}

void AccountSettingsManager::setFuturesEnabled(const std::string& key, bool flag) {
    auto s = getSettings(key);
    // A new record starts at false, so a first reply of false creates the record but notifies
    // nobody.
    if (s->futuresEnabled == flag) return;
    s->futuresEnabled = flag;
    // The futures order window opens or closes its trade buttons with it.
    changed.notify(key);
}

void AccountSettingsManager::setFuturesMarginMode(int mode, const std::string& key) {
    auto s = getSettings(key);
    if (s->futuresMarginMode == mode) return;
    s->futuresMarginMode = mode;
    marginModeChanged.notify(key);
    changed.notify(key);
}

void AccountSettingsManager::setFuturesAutoMargin(int flag, const std::string& key) {
    auto s = getSettings(key);
    if (s->futuresAutoMargin == flag) return;
    s->futuresAutoMargin = flag;
    autoMarginChanged.notify(key);
    changed.notify(key);
}

}  // namespace NData
}  // namespace Velmor
