/*
 * Keeps one entry per site code and builds a single line of text from them all. A link change
 * reaches update(), which sets the site's down flag and drop time; refresh() then rebuilds the
 * text, calls back if it differs, and starts or stops the tick. The tick calls refresh() again, so
 * the seconds move on without a link event.
 */
#include "app/PushLinkNotice.h"

#include "model/ExchangeList.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/SioClient.h"

namespace Velmor {

PushLinkNotice::PushLinkNotice(Show show) : show_(std::move(show)) {}

PushLinkNotice::~PushLinkNotice() { timer_.removeCallbacks(); }

void PushLinkNotice::follow(SIO::SioClient& site) {
    const std::string code = site.getFirstNamePart();
    std::wstring name;
    if (NData::ExchangeList* exchanges = NData::ExchangeList::getInstance())
        if (auto exchange = exchanges->find(code)) name = exchange->displayName;
    // Code and name are copied into the callback, so a display name that is missing now stays
    // empty for this site.
    auto apply = [this, code, name](SIO::SioClient& c) {
        update(code, name, c.getState(), c.isKeepConnected(), c.getStaleSince());
    };
    subscriptions_.push_back(site.linkListeners.subscribe(apply));
    apply(site);
}

void PushLinkNotice::update(const std::string& code, const std::wstring& name, SIO::SioClientState state,
                            bool keepConnected, uint64_t staleSince) {
    Site* site = nullptr;
    for (Site& s : sites_)
        if (s.code == code) site = &s;
    if (!site) {
        sites_.push_back(Site{code, name});
        site = &sites_.back();
    }
    bool down = site->down;
    switch (state) {
        case SIO::SIO_OPEN:
        case SIO::SIO_NEW: down = false; break;
        case SIO::SIO_RECONNECTING:
        case SIO::SIO_FAILED: down = true; break;
        // A close nobody asked for is followed by a new connection; one asked for is the end.
        case SIO::SIO_CLOSED: down = keepConnected; break;
        // Connecting again after a drop or a failure is still down; a first connect is not.
        case SIO::SIO_CONNECTING: break;
    }
    // Only the step from up to down sets the time, so reconnecting, connecting and failing again
    // keep counting from the first drop. An unknown or future staleSince gives way to the present
    // time.
    if (down && !site->down) {
        const uint64_t now = Platform::MessageLoopClock::now();
        site->downSince = staleSince != 0 && staleSince <= now ? staleSince : now;
    }
    site->down = down;
    refresh();
}

void PushLinkNotice::refresh() {
    bool anyDown = false;
    for (const Site& s : sites_) anyDown = anyDown || s.down;
    const std::wstring text = describe(Platform::MessageLoopClock::now());
    if (text != text_) {
        text_ = text;
        if (show_) show_(text_);
    }
    if (anyDown && !ticking_) {
        ticking_ = true;
        timer_.postDelayed(
            [this] {
                // Cleared first, so that refresh() can post the next tick if a site is still down.
                ticking_ = false;
                refresh();
            },
            kTickMs);
    } else if (!anyDown && ticking_) {
        ticking_ = false;
        timer_.removeCallbacks();
    }
}

std::wstring PushLinkNotice::describe(uint64_t now) const {
    int down = 0;
    uint64_t since = 0;
    const Site* only = nullptr;
    for (const Site& s : sites_) {
        if (!s.down) continue;
        ++down;
        only = &s;
        if (since == 0 || s.downSince < since) since = s.downSince;
    }
    if (down == 0) return std::wstring();
    // The earliest drop counts: sites down since 3000 and 9000 give 12 seconds at 15500, the rest
    // being cut off.
    const uint64_t seconds = now > since ? (now - since) / 1000 : 0;
    // Naming the site only helps when the other one is still live.
    const std::wstring who = down < static_cast<int>(sites_.size()) && only ? only->name : std::wstring();
    return who + L"行情连接中断，正在重连…（" + std::to_wstring(seconds) + L" 秒）";
}

}  // namespace Velmor
