/*
 * Shows the current account's borrowing figures in a hover popup and keeps them fresh while it is
 * open. It subscribes to two sources: a replaced borrow record leads to a refresh if it belongs to
 * the current account, and a change of the current account closes the popup. Both callbacks are
 * members registered by address, so the destructor has to remove them.
 */
#include "ui/spot/BorrowInfoWnd.h"

#include "core/StringUtil.h"
#include "model/FrameManager.h"
#include "platform/dui/LabelUI.h"
#include "spot/BorrowAccountList.h"
#include "spot/BorrowAccountManager.h"
#include "ui/spot/AccountBarPopup.h"

using namespace Velmor;

BorrowInfoWnd* BorrowInfoWnd::popup(HWND owner, POINT at) {
    return openAccountBarPopup<BorrowInfoWnd>(owner, at, L"BorrowInfoWnd");
}

BorrowInfoWnd::BorrowInfoWnd(const std::string& frameName)
    : NData::FrameNamedObject(frameName), frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    borrowCallback = [this](Util::List<std::shared_ptr<NData::BorrowAccount>>*, const int& index) {
        onBorrowAccountReplaced(index);
    };
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { Close(); };
}

BorrowInfoWnd::~BorrowInfoWnd() {
    // peekInstance may answer null, in which case there is no list left to unsubscribe from.
    if (auto* list = NData::BorrowAccountList::peekInstance()) list->replaced.remove(&borrowCallback);
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
}

void BorrowInfoWnd::InitWindow() { NData::AccountList::getInstance()->currentChanged.add(&accountCallback); }

LRESULT BorrowInfoWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // A nonzero wParam means the window is being shown. Subscribing is followed by an immediate
    // refresh, so a record already held appears without waiting for its next replacement. The
    // message still goes on to the base class.
    if (uMsg == WM_SHOWWINDOW && wParam) {
        NData::BorrowAccountList::getInstance()->replaced.add(&borrowCallback);
        refresh();
    }
    return HoverPopupWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

// A colour of 0 tells the caller to keep the label's present colour. The lower bounds are
// inclusive: 150 is already a warning and 180 already green.
std::wstring BorrowInfoWnd::riskText(double r, DWORD& colour) {
    colour = 0;
    // Written as a negation so that a NaN, which fails every comparison, also gives the empty
    // text.
    if (!(r >= 110)) return std::wstring();
    // Truncating keeps the shown number inside its band: 149.9 reads 149% in red, where rounding
    // would show 150%, the start of the next band.
    const std::wstring n = Util::doubleToWStringTruncated(r, 0);
    if (r < 150) {
        colour = 0xFFEF4832;
        return L"危险(" + n + L"%)";
    }
    if (r < 180) {
        colour = 0xFFF39800;
        return L"预警(" + n + L"%)";
    }
    colour = 0xFF03A103;
    // Exactly 300 still shows its number; 300.5 becomes ">300%".
    if (r <= 300) return L"安全(" + n + L"%)";
    return L"安全(>300%)";
}

void BorrowInfoWnd::refresh() {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    // Without a current account or a borrow record the labels keep their former texts.
    if (accounts->getCurrentIndex() < 0) return;
    std::shared_ptr<NData::BorrowAccount> borrow =
        NData::BorrowAccountManager::getInstance()->getBorrowAccount(accounts->getCurrent());
    if (!borrow) return;
    if (CControlUI* cash = m_PaintManager.FindControl(L"cash_name"))
        cash->SetText(accounts->getCurrent()->getFirstNamePart() == "cn" ? L"CNY" : L"USD");
    if (auto* status = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"status"))) {
        DWORD colour = 0;
        status->SetText(riskText(borrow->lendScale, colour).c_str());
        if (colour != 0) status->SetTextColor(colour);
    }
    // Rows follow the currency index and columns the order of `texts` below: currency 1 with k 2
    // writes alreadyBorrowText[1] to "apply_btc". A new lend currency needs a row here, or the
    // loop would read past the table.
    static const wchar_t* const kNames[3][3] = {
        {L"can_borrow_cny", L"borrowed_cny", L"apply_cny"},
        {L"can_borrow_btc", L"borrowed_btc", L"apply_btc"},
        {L"can_borrow_ltc", L"borrowed_ltc", L"apply_ltc"},
    };
    for (int currency = 0; currency < NData::kLendCurrencyCount; ++currency) {
        const std::wstring* texts[3] = {&borrow->canBorrowText[currency], &borrow->borrowBalanceText[currency],
                                        &borrow->alreadyBorrowText[currency]};
        for (int k = 0; k < 3; ++k)
            if (CControlUI* c = m_PaintManager.FindControl(kNames[currency][k])) c->SetText(texts[k]->c_str());
    }
}

void BorrowInfoWnd::onBorrowAccountReplaced(int index) {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    NData::BorrowAccountList* list = NData::BorrowAccountList::getInstance();
    // The index comes from the notification and is checked against the list before use.
    if (accounts->getCurrentIndex() < 0 || index < 0 || index >= list->size()) return;
    if (list->get(index)->getName() == accounts->getCurrent()->getName()) refresh();
}

// The popup closes when the mouse enters either of the two shield controls.
void BorrowInfoWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_MOUSEENTER || !msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (name == L"shield_left" || name == L"shield_right") Close();
}
