/*
 * Turns the outcome of each request into one current trouble and tells listeners when it changes.
 * noteOutcome sorts the result by class id and passes the trouble to set, which stores it and
 * notifies; text then maps it to the line shown.
 */
#include "rest/transport/RestLinkNotice.h"

#include "core/NoDestructor.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/transport/TransportExceptions.h"

namespace Velmor {
namespace API {

RestLinkNotice& RestLinkNotice::instance() {
    static OS::NoDestructor<RestLinkNotice> notice;
    return *notice;
}

// A plain ConnectionException or a time-out matches no branch, so trouble and count both stay:
// unreadable, time-out, unreadable, unreadable still reaches 3.
void RestLinkNotice::noteOutcome(const OS::Object& result, bool unreadableReply) {
    VELMOR_DCHECK_UI_THREAD();
    if (result.isInstanceOf(CaBundleException::classId)) {
        unreadableInARow_ = 0;
        set(Trouble::CaBundle);
    } else if (result.isInstanceOf(PeerVerificationException::classId)) {
        unreadableInARow_ = 0;
        set(Trouble::Untrusted);
    } else if (unreadableReply || result.isInstanceOf(JSONException::classId) ||
               result.isInstanceOf(HttpResponseException::classId)) {
        // An answer came over a verified connection, but not one that can be read.
        if (++unreadableInARow_ >= kUnreadableInARow)
            set(Trouble::Unreadable);
        else if (trouble_ == Trouble::CaBundle || trouble_ == Trouble::Untrusted)
            set(Trouble::None);
    } else if (!result.isInstanceOf(OS::Exception::classId)) {
        unreadableInARow_ = 0;
        set(Trouble::None);
    }
}

std::wstring RestLinkNotice::text() const {
    switch (trouble_) {
        case Trouble::CaBundle: return L"证书文件 root.pem 缺失或无法使用，无法与交易所建立安全连接";
        case Trouble::Untrusted: return L"交易所的证书未能通过 root.pem 验证，连接已拒绝";
        case Trouble::Unreadable: return L"交易所的回复无法读取，数据暂不可用";
        case Trouble::None: break;
    }
    return std::wstring();
}

void RestLinkNotice::set(Trouble trouble) {
    // Repeated outcomes stop here; otherwise the new value is stored before notifying, so a
    // listener calling text() sees the new line.
    if (trouble == trouble_) return;
    trouble_ = trouble;
    changed.notify(*this);
}

}  // namespace API
}  // namespace Velmor
