#include "ui/futures/UIFuturesAccountCrossBar.h"

#include <cmath>

#include "futures/FuturesAccount.h"
#include "futures/FuturesNumbers.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;
using NData::Rounding;

UIFuturesAccountCrossBar::UIFuturesAccountCrossBar(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UIMarginModeContainer(owner, paintManager) {}

UIFuturesAccountCrossBar::~UIFuturesAccountCrossBar() = default;

void UIFuturesAccountCrossBar::DoInit() {
    buildLayout(L"futures_account_cross_bar.xml");
    futuresName = find(L"futures_name");
    accountEquity = find(L"account_equity");
    allRealized = find(L"all_realized");
    allUnrealized = find(L"all_unrealized");
    margin = find(L"margin");
    marginRatio = find(L"margin_ratio");
}

void UIFuturesAccountCrossBar::refresh() {
    Figures f;
    if (!prepare(futuresName, f)) return;
    const NData::CrossMarginFunds& cross = f.funds->funds(f.btc).cross;
    putFigure(accountEquity, NData::figureText(f.funds->getRights(true, f.btc), 4, Rounding::Down) + f.sign);
    // Profits are cut at the fourth decimal, as the position rows and the order history show
    // them: the same money never reads one digit apart between the bar and a row.
    putFigure(allRealized, NData::figureText(cross.profitReal, 4, Rounding::Down) + f.sign);
    putFigure(allUnrealized, NData::figureText(cross.profitUnreal, 4, Rounding::Down) + f.sign);
    putFigure(margin, NData::figureText(cross.keepDeposit, 4) + f.sign);
    if (std::fabs(cross.keepDeposit) < 1e-9) {
        // Nothing held: there is no ratio to show.
        FuturesUi::setTextWithWidth(marginRatio, L"无", 12);
    } else {
        putFigure(marginRatio, NData::figureText(f.funds->getRiskRateValue(cross.keepDeposit, f.btc), 2) + L"%");
    }
}
