/*
 * Keeps the push connections of the logged-in accounts, one client per account key. After attach()
 * has supplied the delivery targets, open() builds a client from the session's user id and gives
 * it a handler for each row of the account channel table, while a repeated open() merely
 * subscribes the existing handlers again. close() moves the client out of the map into
 * retiredClients and queues its close task, and whichever way that task ends, letGo() drops the
 * last bookkeeping and shuts the client down.
 */
#include "push/AccountSioClientMap.h"

#include <cstdio>

#include "core/NamePath.h"
#include "core/TaskManager.h"
#include "model/CookieStore.h"
#include "platform/win32/ThreadCheck.h"
#include "push/CloseSioClientTask.h"
#include "push/PushTexts.h"

namespace Velmor {
namespace SIO {

namespace {
const char kUserIdCookie[] = "coin_session_user_id";
}  // namespace

std::shared_ptr<SioEventHandler> AccountSioClientMap::makeHandler(const AccountChannelRow& row,
                                                                  const std::string& accountKey,
                                                                  const SharedTargets& targets) {
    // The SIO:: qualifier selects the free function; the bare name would find this member and call
    // itself without end.
    return SIO::makeHandler(row, accountKey, targets);
}

void AccountSioClientMap::attach(SharedTargets targets) {
    VELMOR_DCHECK_UI_THREAD();
    targets_ = std::move(targets);
}

void AccountSioClientMap::open(const std::shared_ptr<NData::Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account || !targets_) return;
    const std::string key = account->getName();
    if (containsKey(key)) {
        setSubscribed(key, true);
        return;
    }
    std::shared_ptr<API::CookieStore> cookies = account->getCookieStore();
    if (!cookies || !cookies->cookies.containsKey(kUserIdCookie)) return;
    const std::string userId = cookies->cookies.get(kUserIdCookie);
    if (!isValidUserId(userId)) {
        // The id would be spliced into the announcement; a session that carries anything but
        // digits there gets no push connection. (The value itself is a credential: not shown.)
        std::fprintf(stderr, "push: an account's session holds a user id that is not all digits; "
                             "it gets no push connection\n");
        return;
    }

    const std::string site = NData::NamePath(key).getPart(0);
    auto client = std::make_shared<SioClient>(site, userId);
    client->setKeepConnected(true);
    client->connect();
    put(key, client);
    // These handlers keep the targets held at this moment; a later attach() reaches only
    // connections opened after it.
    for (const AccountChannelRow& row : kAccountChannelTable) client->addHandler(makeHandler(row, key, targets_));
}

void AccountSioClientMap::close(const std::string& accountKey) {
    VELMOR_DCHECK_UI_THREAD();
    if (!containsKey(accountKey)) return;
    std::shared_ptr<SioClient> client = get(accountKey);
    client->setKeepConnected(false);
    // Removed before the close has finished, so an open() for the same key meanwhile builds a
    // fresh client instead of subscribing the one that is going away.
    remove(accountKey);
    retiredClients.add(client);
    OS::TaskManager* tasks = OS::TaskManager::getInstance();
    if (!tasks) return;  // at exit: the process stop shuts it down
    auto task = std::make_shared<CloseSioClientTask>(client);
    auto ended = [this, client](const OS::Task&) { letGo(client); };
    // All three outcomes are subscribed before the task is queued, so its end cannot be missed.
    closing_[client.get()] = {task->succeeded.subscribe(ended), task->failed.subscribe(ended),
                              task->cancelled.subscribe(ended)};
    tasks->addTask(task);
}

// Taken by value: the erase and removeAt below may release the other references, and the client
// must still exist for shutdown().
void AccountSioClientMap::letGo(std::shared_ptr<SioClient> client) {
    VELMOR_DCHECK_UI_THREAD();
    closing_.erase(client.get());
    const int index = retiredClients.indexOf(client);
    if (index >= 0) retiredClients.removeAt(index);
    // Closed (or its close timed out): the client's network thread ends within its bound.
    client->shutdown();
}

void AccountSioClientMap::setSubscribed(const std::string& accountKey, bool subscribed) {
    VELMOR_DCHECK_UI_THREAD();
    if (!containsKey(accountKey)) return;
    for (const auto& handler : get(accountKey)->getHandlers()) handler->setSubscribed(subscribed);
}

}  // namespace SIO
}  // namespace Velmor
