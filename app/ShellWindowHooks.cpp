/*
 * Sets two shared callbacks on construction and clears them on destruction; the callbacks capture
 * nothing, so they don't depend on this object's state.
 */
#include "app/ShellWindowHooks.h"

#include "app/InfoShowingWnd.h"
#include "app/login/CLoginWnd.h"
#include "model/AccountManager.h"
#include "tasks/FuturesSwitchMessages.h"

namespace Velmor {

ShellWindowHooks::ShellWindowHooks() {
    if (NData::AccountManager* accounts = NData::AccountManager::getInstance())
        accounts->services.openLoginWindow = [] { CLoginWnd::openForExpiredSession(); };
    TASK::setFuturesSwitchMessageSink([](const TASK::FuturesSwitchMessage& message) {
        InfoShowingWnd::showMessage(message.height, message.text, message.colour);
    });
}

// Both are cleared whoever set them, so the lifetimes of two instances must not overlap.
ShellWindowHooks::~ShellWindowHooks() {
    TASK::setFuturesSwitchMessageSink(nullptr);
    if (NData::AccountManager* accounts = NData::AccountManager::peekInstance()) accounts->services.openLoginWindow = nullptr;
}

}  // namespace Velmor
