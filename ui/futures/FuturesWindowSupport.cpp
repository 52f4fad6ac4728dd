/*
 * Helpers shared by the futures windows: they resolve the current account and a window's frame,
 * turn coin keys into coin words, size number labels and read typed decimals. They keep no state
 * of their own and look up the account list and the frame manager at each call, so a result holds
 * for that moment only.
 */
#include "ui/futures/FuturesWindowSupport.h"

#include <charconv>
#include <cmath>

#include "core/StringUtil.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/Frame.h"
#include "model/FrameManager.h"

namespace FuturesUi {

using namespace Velmor;

std::shared_ptr<NData::Account> currentAccount() {
    NData::AccountList* accounts = NData::AccountList::peekInstance();
    // The index is checked against both ends before getCurrent runs, so no selection (a negative
    // index) or an empty list gives null.
    if (!accounts || accounts->getCurrentIndex() < 0 || accounts->getCurrentIndex() >= accounts->size()) return nullptr;
    return accounts->getCurrent();
}

std::string coinWordOf(const std::string& coinKey) {
    return coinKey.find("BTC") != std::string::npos ? "BTC" : "LTC";
}

std::string coinWordOf(const NData::Frame& frame) { return coinWordOf(frame.getCoinKey()); }

std::shared_ptr<NData::Frame> frameOf(const std::string& name) {
    // Without a dot, find gives npos and substr takes the whole name, so "frame0" and "frame0.x"
    // both reach "frame0".
    const size_t dot = name.find('.');
    return NData::FrameManager::getInstance()->getFrame(name.substr(0, dot));
}

void setTextWithWidth(CControlUI* label, const std::wstring& text, int perChar) {
    if (!label) return;
    label->SetText(text.c_str());
    label->SetFixedWidth(static_cast<int>(text.size()) * perChar);
}

double readDecimal(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    bool point = false;
    for (wchar_t c : text) {
        if (c == L'.') {
            // A second point rejects the whole text: "1.2.3" reads as 0, not 1.2.
            if (point) return 0;
            point = true;
        } else if (c < L'0' || c > L'9') {
            return 0;
        }
        narrow.push_back(static_cast<char>(c));
    }
    if (narrow.empty() || narrow == ".") return 0;
    double out = 0;
    // The loop let only digits and one point through, so from_chars can't stop early at a stray
    // character; a value too large for a double comes back as an error and reads as 0.
    const auto r = std::from_chars(narrow.data(), narrow.data() + narrow.size(), out, std::chars_format::fixed);
    if (r.ec != std::errc() || !std::isfinite(out)) return 0;
    return out;
}

std::string userDataOf(CControlUI* control) {
    if (!control) return std::string();
    return Util::wideToAnsi(control->GetUserData());
}

}  // namespace FuturesUi
