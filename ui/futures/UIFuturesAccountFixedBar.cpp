/*
 * Shows the equity and profits of a fixed-margin account and opens a detail popup when the pointer
 * enters the info button. The host calls refresh, which gets its numbers through prepare and
 * writes them with putFigure, while Notify reacts to the hover alone.
 */
#include "ui/futures/UIFuturesAccountFixedBar.h"

#include "futures/FuturesAccount.h"
#include "futures/FuturesNumbers.h"
#include "ui/futures/FixedFuturesAccountInfoWnd.h"
#include "ui/futures/FuturesWindowSupport.h"
#include "ui/spot/AccountBarPopup.h"

using namespace Velmor;
using NData::Rounding;

UIFuturesAccountFixedBar::UIFuturesAccountFixedBar(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UIMarginModeContainer(owner, paintManager) {}

UIFuturesAccountFixedBar::~UIFuturesAccountFixedBar() = default;

void UIFuturesAccountFixedBar::DoInit() {
    buildLayout(L"futures_account_fixed_bar.xml");
    futuresName = find(L"futures_name");
    accountEquity = find(L"account_equity");
    allRealized = find(L"all_realized");
    allUnrealized = find(L"all_unrealized");
    infoButton = find(L"info_btn");
}

void UIFuturesAccountFixedBar::refresh() {
    Figures f;
    // When prepare fails, the figures keep what they showed before.
    if (!prepare(futuresName, f)) return;
    // The false asks for the fixed-margin figure, where the cross-margin bar passes true. Cutting
    // at four places turns 1.23456 into 1.2345.
    putFigure(accountEquity, NData::figureText(f.funds->getRights(false, f.btc), 4, Rounding::Down) + f.sign);
    // Cut at the fourth decimal, as the position rows and the order history show profits.
    putFigure(allRealized, NData::figureText(f.funds->getProfitReal(false, f.btc), 4, Rounding::Down) + f.sign);
    putFigure(allUnrealized, NData::figureText(f.funds->getProfitUnreal(false, f.btc), 4, Rounding::Down) + f.sign);
}

void UIFuturesAccountFixedBar::Notify(TNotifyUI& msg) {
    if (msg.sType == L"mouseenter" && msg.pSender && msg.pSender == infoButton) showInfoWindow();
}

void UIFuturesAccountFixedBar::showInfoWindow() {
    if (!owner || !infoButton) return;
    HWND ownerWindow = owner->GetHWND();
    RECT ownerRect{};
    ::GetWindowRect(ownerWindow, &ownerRect);
    const RECT& button = infoButton->GetPos();
    // The popup starts 159 pixels above the window's bottom edge but never above 30: a bottom of
    // 900 gives 741, a bottom of 150 gives -9 and so 30.
    int y = ownerRect.bottom - 159;
    if (y <= 30) y = 30;
    openAccountBarPopup<FixedFuturesAccountInfoWnd>(ownerWindow, POINT{ownerRect.left + button.left, y},
                                                    L"ContractAccountAssetsInfoWnd");
}
