/*
 * Runs the market order panel, which has a single edit whose meaning depends on the side: money to
 * spend for a buy, coins to sell for a sell. value() hides that difference from display, sending
 * and focus, while writes still branch on buy_. Typing and the slider both set the editor, and
 * onEditorChanged() brings its state back to the controls.
 */
#include "ui/spot/UISpotOrderMarketEdit.h"

#include "core/StringUtil.h"
#include "platform/dui/EditUI.h"

using namespace Velmor::NData;

namespace {

// The slider and the total setter cast to the class chosen here, so it has to agree with buy_.
std::shared_ptr<SpotOrderEditorBase> makeUISpotOrderMarketEditor(bool buy) {
    if (buy) return std::make_shared<SpotOrderEditorBuy>(0, 1);
    return std::make_shared<SpotOrderEditorSell>(0, 1);
}

}  // namespace

UISpotOrderMarketEdit::UISpotOrderMarketEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy)
    : UISpotOrderTradeEdit(owner, paintManager, makeUISpotOrderMarketEditor(buy),
                           buy ? L"spot_order_trade_buy_market.xml" : L"spot_order_trade_sell_market.xml"),
      buy_(buy) {
    // Both sides get their kind here, once; attach() does not set it again.
    editor_->setOrderType(SPOT_ORDER_MARKET);
}

UISpotOrderBuyMarket::UISpotOrderBuyMarket(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderMarketEdit(owner, paintManager, true) {}

UISpotOrderSellMarket::UISpotOrderSellMarket(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderMarketEdit(owner, paintManager, false) {}

SpotOrderEditorPlain& UISpotOrderMarketEdit::plain() const { return static_cast<SpotOrderEditorPlain&>(*editor_); }

// Must be read together with decimals(), which gives the places used wherever this value is shown
// or sent.
double UISpotOrderMarketEdit::value() const { return buy_ ? plain().getTotal() : plain().getAmount(); }

void UISpotOrderMarketEdit::lookUpControls() {
    reckon_ = numericEdit(L"txt_reckon", decimals());
    bindSlider([this](int v) {
        if (buy_)
            static_cast<SpotOrderEditorBuy&>(*editor_).setPercent(v);
        else
            static_cast<SpotOrderEditorSell&>(*editor_).setPercent(v);
    });
}

void UISpotOrderMarketEdit::setCoinUnit(const std::wstring& sign) {
    // Both sides use the label "reckon_unit". Each unit setter skips the side it does not concern,
    // so the coin and currency signs can arrive in either order without overwriting each other.
    if (!buy_) setLabelText(control(L"reckon_unit"), sign);
}

void UISpotOrderMarketEdit::setCurrencyUnit(const std::wstring& sign) {
    if (buy_) setLabelText(control(L"reckon_unit"), sign);
}

void UISpotOrderMarketEdit::attach() {
    subscribe();
    // Fetches what the editor changed while this panel was not subscribed.
    refreshEdits();
    setSliderFromEditor(plain().getPercent());
    refreshPlaceholders();
}

void UISpotOrderMarketEdit::refreshEdits() { showValue(reckon_, value(), decimals()); }

void UISpotOrderMarketEdit::refreshPlaceholders() { showPlaceholder(control(L"lab_reckon"), reckon_); }

void UISpotOrderMarketEdit::onTextChanged(CControlUI* sender) {
    // The null test matters before lookUpControls(), when reckon_ is null too and would equal a
    // null sender.
    if (!sender || sender != reckon_) return;
    const double v = takeNumber(reckon_);
    if (buy_)
        static_cast<SpotOrderEditorBuy&>(*editor_).setTotal(v);
    else
        editor_->setAmount(v);
    afterSetter();
}

void UISpotOrderMarketEdit::onEditorChanged(ChangeCode code) {
    if (code == SpotOrderEditorBase::REFERENCE_PRICE || code == SpotOrderEditorBase::ERROR_TEXT) return;
    setSliderFromEditor(plain().getPercent());
    // The panel's own value reported back while the user types it stays as typed.
    const ChangeCode own = buy_ ? SpotOrderEditorBase::TOTAL : SpotOrderEditorBase::AMOUNT;
    // For a buy, TOTAL leaves the edit alone and AMOUNT rewrites it; for a sell it is the other
    // way round.
    if (code != own) refreshEdits();
    // Runs even when the edit was left alone, because typing may have filled or emptied it.
    refreshPlaceholders();
}

bool UISpotOrderMarketEdit::fillTradeParams(Velmor::API::SpotTradeRequestParam& params) {
    if (!editor_->validate().empty()) return false;
    params.type = buy_ ? "buy_market" : "sell_market";
    // A market order carries this one value; rate and amount are not set here.
    params.marketValue = sentText(value(), decimals());
    return true;
}

// With 2 decimals, for example, a buy total of 0.004 floors to 0 and the edit takes the focus,
// while 0.019 floors to 0.01 and the focus stays. A sell never gets as far as this calculation.
void UISpotOrderMarketEdit::focusInvalidField() {
    // The sell editor keeps no total for a market order: its edit always takes the focus. The
    // buy edit takes it while the money comes to nothing at the places it is sent at.
    if (!buy_ || !(Velmor::Util::floorToDecimals(value(), decimals()) > SpotOrderEditorBase::EPSILON))
        focusAtEnd(reckon_);
}
