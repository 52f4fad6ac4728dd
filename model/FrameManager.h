#pragma once
// The registry of frames by name, and the rules that keep frames on coins that exist:
// - when the trader makes another account current and "frame0" shows a coin of the other
//   site (or none), "frame0" moves to that site's BTC; detached frames keep their coins. The
//   selection that moves on by itself because the current account was logged out (its
//   session expired, say) moves no frame: the chart stays where the trader had it;
// - when a coin that frames show is replaced or removed in the coin list (a contract
//   delivered or relabelled), those frames move to the BTC of the coin's site, unless the
//   coin under that key is still a coin of the list.
// Windows add their frame when they are made (addFrame) and detached windows remove theirs
// when they close. Each new frame takes its chart-template slot from the lookup the chart's
// part of the composition root attaches (attachTemplateSlots); without one the slot is null.
//
// Life: made at the end of the data-layer start-up; the data-layer teardown destroys it
// first, while the lists it follows still exist (it is in the exit registry only so that a
// late getInstance() finds it gone instead of making a new one).
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/HashMap.h"
#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/Frame.h"

namespace Velmor {
namespace NData {

class Account;
class AccountList;
class CoinList;

class FrameManager : public OS::Object, public OS::Singleton<FrameManager> {
    VELMOR_CLASS_ID(FrameManager, OS::Object)
public:
    using FrameMap = Util::HashMap<std::string, std::shared_ptr<Frame>>;
    using CountListeners = OS::ListenerList<void(int frameCount)>;
    // The chart template registry's slot of a frame index, or null.
    using TemplateSlotLookup = std::function<Chart::TemplateSlot*(int frameIndex)>;

    FrameManager(AccountList& accounts, CoinList& coins);
    ~FrameManager() override;
    FrameManager(const FrameManager&) = delete;
    FrameManager& operator=(const FrameManager&) = delete;
    // The program's manager on the account and coin lists.
    static FrameManager* createInstance();

    // The frame of that name; an unknown name throws OS::Exception.
    std::shared_ptr<Frame> getFrame(const std::string& name) const;
    // Makes the frame of a window (a name other than "frame0" to "frame5" throws
    // OS::Exception), shows the BTC of the current account's site ("cn" without one), and
    // registers it, replacing a frame of the same name. Tells framesChanged.
    std::shared_ptr<Frame> addFrame(const std::string& name, CWindowWnd* window);
    // Unregisters the frame and tells framesChanged; an unknown name changes nothing.
    void removeFrame(const std::string& name);

    // Where frames made from now on find their template slot; empty: nowhere (null slots).
    // Frames already made keep theirs.
    void attachTemplateSlots(TemplateSlotLookup lookup) { templateSlots_ = std::move(lookup); }

    // The account list's current selection moved to `index` (-1: none).
    void onCurrentAccountChanged(int index);
    // The coin at `index` of the coin list was replaced (already in place) or is about to
    // be removed (still in place).
    void onCoinReplacedOrRemoved(int index, bool removed);

    // With the number of frames registered, after each addFrame and removeFrame.
    CountListeners framesChanged;
    FrameMap frames;

private:
    AccountList& accounts_;
    CoinList& coins_;
    TemplateSlotLookup templateSlots_;
    // The account current at the last selection change and whether it was logged in then:
    // one logged out since tells a logout's selection from the trader's.
    std::weak_ptr<Account> lastCurrent_;
    bool lastCurrentWasLoggedIn_ = false;
    OS::Subscription currentChanged_;
    OS::Subscription coinRemoved_;
    OS::Subscription coinReplaced_;
};

}  // namespace NData
}  // namespace Velmor
