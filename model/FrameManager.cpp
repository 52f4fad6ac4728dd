#include "model/FrameManager.h"

#include "core/NamePath.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FrameManager);

namespace {

const char* const kMainFrame = "frame0";

std::string siteBtc(const std::string& site) { return site + ".BTC"; }

}  // namespace

FrameManager::FrameManager(AccountList& accounts, CoinList& coins) : accounts_(accounts), coins_(coins) {
    VELMOR_DCHECK_UI_THREAD();
    if (accounts.getCurrentIndex() >= 0) {
        lastCurrent_ = accounts.getCurrent();
        lastCurrentWasLoggedIn_ = accounts.getCurrent()->isLoggedIn();
    }
    currentChanged_ = accounts.currentChanged.subscribe(
        [this](Util::List<std::shared_ptr<Account>>*, const int& index) { onCurrentAccountChanged(index); });
    coinRemoved_ = coins.removed.subscribe(
        [this](Util::List<std::shared_ptr<Coin>>*, const int& index) { onCoinReplacedOrRemoved(index, true); });
    coinReplaced_ = coins.replaced.subscribe(
        [this](Util::List<std::shared_ptr<Coin>>*, const int& index) { onCoinReplacedOrRemoved(index, false); });
}

FrameManager::~FrameManager() = default;

FrameManager* FrameManager::createInstance() {
    return new FrameManager(*AccountList::getInstance(), *CoinList::getInstance());
}

std::shared_ptr<Frame> FrameManager::getFrame(const std::string& name) const { return frames.get(name); }

std::shared_ptr<Frame> FrameManager::addFrame(const std::string& name, CWindowWnd* window) {
    VELMOR_DCHECK_UI_THREAD();
    const int index = FrameNamedObject(name).getFrameIndex();
    const bool known = index >= 0 && index < Frame::kMaxFrames;
    auto frame = std::make_shared<Frame>(name, window, templateSlots_ && known ? templateSlots_(index) : nullptr);
    std::string site = "cn";
    if (accounts_.getCurrentIndex() >= 0) site = accounts_.getCurrent()->getFirstNamePart();
    frame->setCoinKey(siteBtc(site));
    frames.put(name, frame);
    framesChanged.notify(frames.size());
    return frame;
}

void FrameManager::removeFrame(const std::string& name) {
    VELMOR_DCHECK_UI_THREAD();
    if (!frames.containsKey(name)) return;
    frames.remove(name);
    framesChanged.notify(frames.size());
}

void FrameManager::onCurrentAccountChanged(int index) {
    const std::shared_ptr<Account> previous = lastCurrent_.lock();
    const bool previousLoggedOut = previous && lastCurrentWasLoggedIn_ && !previous->isLoggedIn();
    const bool inList = index >= 0 && index < accounts_.size();
    lastCurrent_ = inList ? accounts_.get(index) : nullptr;
    lastCurrentWasLoggedIn_ = inList && accounts_.get(index)->isLoggedIn();
    if (!inList) return;
    // The logout picked this account, not the trader: the chart keeps its coin, and the
    // trade panel says which account that coin needs.
    if (previousLoggedOut) return;
    // Before the main window made its frame there is nothing to move.
    if (!frames.containsKey(kMainFrame)) return;
    const std::string site = accounts_.get(index)->getFirstNamePart();
    const std::shared_ptr<Frame> main = frames.get(kMainFrame);
    if (!main->coinKey.empty()) {
        const std::shared_ptr<Coin> shown = coins_.find(main->coinKey);
        if (shown && shown->getSite() == site) return;
    }
    main->setCoinKey(siteBtc(site));
}

void FrameManager::onCoinReplacedOrRemoved(int index, bool removed) {
    if (index < 0 || index >= coins_.size()) return;
    const std::string leaving = removed ? coins_.get(index)->getKey() : std::string();
    // Snapshot: a coin listener may add or remove frames.
    const auto all = frames.values();
    for (int i = 0; i < all->size(); ++i) {
        const std::shared_ptr<Frame> frame = all->get(i);
        if (frame->coinKey.empty()) continue;
        // A replacement relabels a coin in place (a contract's period moved on): frames stay
        // with it as long as its key is still a coin of the list.
        const bool gone = removed ? frame->coinKey == leaving : !coins_.contains(frame->coinKey);
        if (!gone) continue;
        frame->setCoinKey(siteBtc(NamePath(frame->coinKey).getPart(0)));
    }
}

}  // namespace NData
}  // namespace Velmor
