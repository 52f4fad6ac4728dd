#pragma once
// Creates account settings records on demand and stores what replies and pushes say about
// an account; tells listeners when a futures setting changes. No operation fails for any
// key: a key seen for the first time gets a record with the creation values.
//
// Threading: UI thread only; listeners run inside the setter that changed the value.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/AccountSettings.h"

namespace Velmor {
namespace NData {

class AccountSettingsList;

class AccountSettingsManager : public OS::Object, public OS::Singleton<AccountSettingsManager> {
public:
    using Listeners = OS::ListenerList<void(const std::string&)>;

    explicit AccountSettingsManager(AccountSettingsList& list);
    static AccountSettingsManager* createInstance();

    std::shared_ptr<AccountSettings> getSettings(const std::string& accountKey);
    void setTradePasswordEnabled(const std::string& accountKey, int value);
    // The reply's "tradePasswordRequired": 0 means the password is enabled (1), else 0.
    void setTradePasswordRequired(const std::string& accountKey, int required);
    // Strategy orders are bit 6, futures trailing orders bit 20 of the flags.
    void setSettingFlags(const std::string& accountKey, int64_t settingFlag);
    // Tells `changed` when the flag changes.
    void setFuturesEnabled(const std::string& accountKey, bool flag);
    void setFuturesMarginMode(int mode, const std::string& accountKey);
    void setFuturesAutoMargin(int flag, const std::string& accountKey);

    Listeners marginModeChanged;
    Listeners autoMarginChanged;
    // Any futures setting of the account changed (after the list of that setting was told);
    // for windows that redraw from the whole record.
    Listeners changed;

private:
    AccountSettingsList& list_;
};

}  // namespace NData
}  // namespace Velmor
