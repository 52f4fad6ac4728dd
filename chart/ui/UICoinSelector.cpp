/*
 * Pops up a list of coins for an owner window and writes the chosen coin's key into a frame.
 * popup() takes the new window over, drops it while the owner already has one up, and otherwise
 * creates, sizes and shows it. InitWindow() fills the list with options that carry their coin key
 * as user data, and Notify() reads that key back when one is selected. A map from owner to
 * selector, shared by the instances, is written in popup() and cleared in OnFinalMessage().
 */
#include "chart/ui/UICoinSelector.h"

#include <iterator>
#include <map>

#include "core/StringUtil.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "model/FrameManager.h"
#include "platform/dui/OpenPopups.h"

namespace {
// The selector each owner has up, until its final message. UI thread only.
std::map<HWND, HWND>& openSelectors() {
    static std::map<HWND, HWND> open;
    return open;
}
}  // namespace

UICoinSelector::UICoinSelector(const std::string& frameName) : FrameNamedObject(frameName), hoverPopup(*this) {}
UICoinSelector::~UICoinSelector() = default;

void UICoinSelector::popup(HWND owner, UICoinSelector* selector, int x, int y) {
    if (!selector) return;
    // An entry stays in the map until its popup's final message, so finding one is not enough: the
    // popup must also still be open. A stale entry is overwritten further down.
    auto up = openSelectors().find(owner);
    if (up != openSelectors().end() && Velmor::Dui::OpenPopups::isOpen(up->second)) {
        delete selector;
        return;
    }
    if (!selector->Create(owner, L"KlineDataSelector", WS_VISIBLE | WS_OVERLAPPEDWINDOW, HoverPopup::kExStyle, 0, 0, 0,
                          0)) {
        delete selector;
        return;
    }
    openSelectors()[owner] = selector->GetHWND();
    Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
    // The height follows the number of coins: 10 coins give 25 * 10 + 30 = 280 pixels, and no coin
    // list leaves the 30 pixel header.
    const int count = coins ? coins->size() : 0;
    ::MoveWindow(selector->GetHWND(), x, y, kWidth, kRowHeight * count + kHeaderHeight, TRUE);
    selector->ShowWindow(true, false);
}

void UICoinSelector::InitWindow() {
    hoverPopup.opened();
    std::shared_ptr<Velmor::NData::Frame> frame = Velmor::NData::FrameManager::getInstance()->getFrame(getFirstNamePart());
    Velmor::NData::CoinList* coins = Velmor::NData::CoinList::getInstance();
    const std::string& shown = frame->getCoinKey();
    if (CControlUI* current = m_PaintManager.FindControl(L"current"))
        if (!shown.empty())
            if (std::shared_ptr<Velmor::NData::Coin> coin = coins->find(shown)) current->SetText(coin->longName.c_str());
    auto* items = static_cast<CContainerUI*>(m_PaintManager.FindControl(L"items"));
    if (!items || !coins) return;
    for (int i = 0; i < coins->size(); ++i) {
        const std::shared_ptr<Velmor::NData::Coin> coin = coins->get(i);
        auto* option = new COptionUI;
        option->SetGroup(L"items");
        option->SetText(coin->longName.c_str());
        option->SetFixedHeight(kRowHeight);
        option->SetTextColor(0xFF333333);
        option->SetTextPadding(RECT{12, 0, 0, 0});
        option->SetTextStyle(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        option->SetHotTextColor(0xFF109DE2);
        option->SetSelectedTextColor(0xFF109DE2);
        option->SetHotBkColor(0xFFF7FBFF);
        option->SetSelectedBkColor(0xFFF7FBFF);
        option->SetUserData(Velmor::Util::utf8ToWide(coin->getKey()).c_str());
        items->Add(option);
        // Selected after Add(), because the option's group is kept by the paint manager it gets
        // there. Should this raise a selection notice, Notify() sets the key the frame already
        // has.
        if (coin->getKey() == shown) option->Selected(true);
    }
}

void UICoinSelector::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && msg.pSender) {
        auto* option = static_cast<COptionUI*>(msg.pSender);
        // The option that loses the selection can report a change as well; its key must not reach
        // the frame.
        if (!option->IsSelected()) return;
        const std::string key = Velmor::Util::wideToAnsi(option->GetUserData());
        Velmor::NData::FrameManager::getInstance()->getFrame(getFirstNamePart())->setCoinKey(key);
    } else if (msg.sType == DUI_MSGTYPE_CLICK) {
        hoverPopup.close();
    }
}

LRESULT UICoinSelector::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    hoverPopup.filter(uMsg);
    return ChartWindowBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

void UICoinSelector::OnFinalMessage(HWND hWnd) {
    // Searched by selector, not by owner: if the owner has meanwhile opened a newer popup, its
    // entry holds another handle and stays.
    for (auto it = openSelectors().begin(); it != openSelectors().end();)
        it = it->second == hWnd ? openSelectors().erase(it) : std::next(it);
    ChartWindowBase::OnFinalMessage(hWnd);
}
