#pragma once
// One push connection per logged-in account that has a push user id (its session cookie
// "coin_session_user_id", all digits), keyed by account key, with the 18 handlers of the
// account channel table. Only the current account's channels are subscribed: making another
// account current unsubscribes the previous one's channels on its still open connection and
// opens (or subscribes again) the new one's. Logging out closes the account's connection
// with a CloseSioClientTask and keeps the client in retiredClients until that task has
// ended; then the client is let go, so a logout leaves nothing behind. A later login of the same account makes a new connection.
//
// A connection is kept connected while its account is logged in (see SioClient). Its
// handlers deliver to the targets the program's push wiring attached; before that, open()
// makes no connection.
//
// Threading: UI thread only.

#include <array>
#include <map>
#include <memory>
#include <string>

#include "core/ArrayList.h"
#include "core/HashMap.h"
#include "core/Singleton.h"
#include "model/Account.h"
#include "push/ChannelTables.h"
#include "push/SioClient.h"

namespace Velmor {
namespace SIO {

class AccountSioClientMap : public Util::HashMap<std::string, std::shared_ptr<SioClient>>,
                            public OS::Singleton<AccountSioClientMap> {
public:
    AccountSioClientMap() = default;

    // Where the handlers of the connections opened from now on deliver. UI thread, before
    // the first open().
    void attach(SharedTargets targets);

    // The account's connection subscribed again when there is one; otherwise a new one for
    // the account's site with the account's user id, connecting, its channels registered
    // subscribed. An account without a user id of digits gets no connection.
    void open(const std::shared_ptr<NData::Account>& account);
    // Closes the account's connection (a CloseSioClientTask through the task manager) and
    // retires it; nothing for a key without a connection.
    void close(const std::string& accountKey);
    // Sets the subscribed flag of every handler of the account's connection (each change
    // sends "addPushType" or "removePushType"); nothing for a key without a connection.
    void setSubscribed(const std::string& accountKey, bool subscribed);

    // The handler object of a table row for an account key.
    static std::shared_ptr<SioEventHandler> makeHandler(const AccountChannelRow& row, const std::string& accountKey,
                                                        const SharedTargets& targets);

    // Connections being closed after a logout (the process stop shuts down any left).
    Util::ArrayList<std::shared_ptr<SioClient>> retiredClients;

private:
    // The close of a retired connection ended: its thread is joined, the client let go.
    void letGo(std::shared_ptr<SioClient> client);

    std::map<const SioClient*, std::array<OS::Subscription, 3>> closing_;
    SharedTargets targets_;
};

}  // namespace SIO
}  // namespace Velmor
