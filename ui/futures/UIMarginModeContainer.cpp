/*
 * Gathers what a summary bar needs to write its figures: the frame's coin, its currency sign and
 * the current account's futures record. A refresh calls prepare first and writes only when it
 * answers true.
 */
#include "ui/futures/UIMarginModeContainer.h"

#include "futures/FuturesAccountManager.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

UIMarginModeContainer::UIMarginModeContainer(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UIContainerExBase(owner, paintManager), frame(FuturesUi::frameOf("frame0")) {}

UIMarginModeContainer::~UIMarginModeContainer() = default;

// An unknown coin or a missing futures record also gives false. The fields of `out` are filled
// along the way, so after false it may be half filled and must not be used.
bool UIMarginModeContainer::prepare(CControlUI* futuresName, Figures& out) const {
    if (frame->getCoinKey().empty()) return false;
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    if (!coin) return false;
    out.btc = coin->isBtc();
    out.sign = NData::getCoinSign(coin->getKey());
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return false;
    // Written before the record is fetched, so the name follows the coin even when there are no
    // figures to show.
    if (futuresName) futuresName->SetText(out.btc ? L"BTC合约" : L"LTC合约");
    out.funds = NData::FuturesAccountManager::getInstance()->getFuturesAccount(account);
    return out.funds != nullptr;
}

void UIMarginModeContainer::putFigure(CControlUI* label, const std::wstring& text) {
    FuturesUi::setTextWithWidth(label, text, 7);
}

CControlUI* UIMarginModeContainer::find(const wchar_t* name) {
    return paintManager ? paintManager->FindSubControlByName(this, name) : nullptr;
}
