#pragma once
// The line the main frame shows while a site's market connection is down, so that nobody
// takes the prices on the screen for live ones: "行情连接中断，正在重连…（12 秒）" when every
// followed site is down, the site's name in front when only some are ("中国站行情连接中断…"),
// the seconds counted from the drop. It is empty while every link is open.
//
// A site is down from a drop (reconnecting), a failure, or an end it did not ask for while it
// is kept connected, until its link is open again; the connecting in between counts as down.
// A connection that is still making its first link, or was closed on purpose, is not down.
//
// The text changes at once with every change of a link and once a second on the message
// loop's timer while a site is down (never per push), and the callback hears each new text.
//
// Threading: UI thread only. It reads the connections only through their link listeners
// and their UI-thread state.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Handler.h"
#include "core/ListenerList.h"
#include "push/SioClientState.h"

namespace Velmor {
namespace SIO {
class SioClient;
}

class PushLinkNotice {
public:
    static constexpr unsigned kTickMs = 1000;
    using Show = std::function<void(const std::wstring& text)>;

    explicit PushLinkNotice(Show show);
    ~PushLinkNotice();
    PushLinkNotice(const PushLinkNotice&) = delete;
    PushLinkNotice& operator=(const PushLinkNotice&) = delete;

    // Follows a site connection: its state now, then every change of its link.
    void follow(SIO::SioClient& site);
    // What a site's connection is now. siteName: the site as the user knows it ("中国站").
    // staleSince: loop clock (ms) of the drop, 0 when not known.
    void update(const std::string& site, const std::wstring& siteName, SIO::SioClientState state,
                bool keepConnected, uint64_t staleSince);

    const std::wstring& text() const { return text_; }

private:
    struct Site {
        std::string code;
        std::wstring name;
        bool down = false;
        uint64_t downSince = 0;  // loop clock
    };

    void refresh();
    std::wstring describe(uint64_t now) const;

    Show show_;
    std::vector<Site> sites_;
    std::vector<OS::Subscription> subscriptions_;
    std::wstring text_;
    bool ticking_ = false;
    // Carries the once-a-second tick; this notice's alone, so that its end cancels it.
    OS::Handler timer_;
};

}  // namespace Velmor
