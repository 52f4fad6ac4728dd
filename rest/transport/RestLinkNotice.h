#pragma once
// What the REST link's failures tell the trader, as one line for the main frame's title band.
// Without it a missing CA bundle, or an exchange that answers pages instead of replies, would
// fail every request in silence while the windows wait for their data for good.
//
//   CA bundle unusable       ("root.pem" missing or holding no certificate) from the first
//                            request that failed for it
//   certificate not trusted  (the exchange's certificate not verified by the bundle) the same
//   replies unreadable       from the kUnreadableInARow-th answer in a row that is not a
//                            readable reply (no JSON, or a status other than 200)
// A readable reply ends the line; a verified connection ends the certificate troubles. Other
// failures (no connection, a time-out) change nothing here: the push link's notice has them.
// The line changes only when the trouble does, so it is said once however many requests fail.
//
// Threading: UI thread only; every request's outcome is noted as it is delivered there.

#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"

namespace Velmor {
namespace API {

class RestLinkNotice {
public:
    static constexpr int kUnreadableInARow = 3;

    enum class Trouble { None, CaBundle, Untrusted, Unreadable };

    // The one notice every request reports to.
    static RestLinkNotice& instance();

    // A request's outcome as delivered: its response (`unreadableReply` when its body was no
    // JSON at all: the reply of a kind that only reads is then a response without content),
    // or the transport exception.
    void noteOutcome(const OS::Object& result, bool unreadableReply = false);

    Trouble trouble() const { return trouble_; }
    // The line to show; empty without trouble.
    std::wstring text() const;

    // Each change of the trouble.
    OS::ListenerList<void(const RestLinkNotice&)> changed;

    RestLinkNotice() = default;
    RestLinkNotice(const RestLinkNotice&) = delete;
    RestLinkNotice& operator=(const RestLinkNotice&) = delete;

private:
    void set(Trouble trouble);

    Trouble trouble_ = Trouble::None;
    int unreadableInARow_ = 0;
};

}  // namespace API
}  // namespace Velmor
