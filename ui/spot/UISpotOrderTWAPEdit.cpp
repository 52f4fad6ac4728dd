/*
 * Runs the buy and sell TWAP panels on one class, with buy_ choosing the editor type, the controls
 * and the units. Typed text goes through onTextChanged into the editor, and fillTWAPParams builds
 * the request from the editor's values after validating them. refreshEdits goes the other way,
 * from the editor to the edits, and a reset triggers it. The interval takes the same conversion to
 * whole seconds for display and for sending.
 */
#include "ui/spot/UISpotOrderTWAPEdit.h"

#include <cmath>

#include "core/StringUtil.h"
#include "platform/dui/EditUI.h"

using namespace Velmor::NData;

namespace {

// Shown and sent with 6 decimals; the edits take 4 (2 for the percentages).
const int kUISpotOrderTWAPShownDecimals = 6;
const int kUISpotOrderTWAPDecimals = 4;
const int kUISpotOrderTWAPPercentDecimals = 2;

// The type made here must fit buy_, because amount() and onTextChanged cast to the buy or sell
// editor without a check.
std::shared_ptr<SpotOrderEditorBase> makeUISpotOrderTWAPEditor(bool buy) {
    if (buy) return std::make_shared<SpotOrderEditorBuyTWAP>(0, 1);
    return std::make_shared<SpotOrderEditorSellTWAP>(0, 1);
}

// The interval's whole seconds as text; empty below one second.
std::wstring uiSpotOrderTWAPSeconds(double seconds) {
    // EPSILON absorbs floating-point error: an interval stored a hair under 30 still gives 30,
    // where a bare floor would give 29.
    const double whole = std::floor(seconds + SpotOrderEditorBase::EPSILON);
    // Written as a negated test so that NaN, which fails every comparison, also yields empty text.
    // The upper bound keeps the cast to int64_t in range.
    if (!(whole >= 1) || whole > 1e9) return std::wstring();
    return Velmor::Util::int64ToWString(static_cast<int64_t>(whole));
}

}  // namespace

UISpotOrderTWAPEdit::UISpotOrderTWAPEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy)
    : UISpotOrderTradeEdit(owner, paintManager, makeUISpotOrderTWAPEditor(buy),
                           buy ? L"spot_order_trade_buy_twap.xml" : L"spot_order_trade_sell_twap.xml"),
      buy_(buy) {
    editor_->setOrderType(SPOT_ORDER_TWAP);
}

UISpotOrderBuyTWAP::UISpotOrderBuyTWAP(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderTWAPEdit(owner, paintManager, true) {}

UISpotOrderSellTWAP::UISpotOrderSellTWAP(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderTWAPEdit(owner, paintManager, false) {}

SpotOrderEditorTWAP& UISpotOrderTWAPEdit::twap() const { return static_cast<SpotOrderEditorTWAP&>(*editor_); }

double UISpotOrderTWAPEdit::amount() const {
    if (buy_) return static_cast<SpotOrderEditorBuyTWAP&>(*editor_).getTotal();
    return static_cast<SpotOrderEditorSellTWAP&>(*editor_).getAmount();
}

// The getter is shared by both sides, while onTextChanged sets the cap through the concrete buy or
// sell editor.
double UISpotOrderTWAPEdit::cap() const { return twap().getSingleOrderCap(); }

void UISpotOrderTWAPEdit::lookUpControls() {
    amount_ = numericEdit(L"edit_price", kUISpotOrderTWAPDecimals);
    sweepRange_ = numericEdit(L"edit_sweep_range", kUISpotOrderTWAPPercentDecimals);
    sweepRatio_ = numericEdit(L"edit_sweep_ratio", kUISpotOrderTWAPPercentDecimals);
    cap_ = numericEdit(L"edit_order_limit", kUISpotOrderTWAPDecimals);
    // One member stands for two controls: the highest price a buyer pays or the lowest a seller
    // takes. The rest of the class needs no case for it.
    priceLimit_ = numericEdit(buy_ ? L"edit_highest_price" : L"edit_lowest_price", kUISpotOrderTWAPDecimals);
    // Zero decimals, as the interval is counted in whole seconds.
    interval_ = numericEdit(L"edit_interval", 0);
}

void UISpotOrderTWAPEdit::setCoinUnit(const std::wstring& sign) {
    // When buying, the amount and the cap are both money, so setCurrencyUnit labels them instead.
    if (buy_) return;
    setLabelText(control(L"unit_price"), sign);
    setLabelText(control(L"unit_order_limit"), sign);
    // Reads the coin from the editor, not from sign, so the editor's coin must be set before this
    // call. "BTC" shows 0.1-10, any other coin 10-1000.
    setLabelText(control(L"label_limit_ref"), editor_->coin == "BTC" ? L"范围: 0.1-10" : L"范围: 10-1000");
}

void UISpotOrderTWAPEdit::setCurrencyUnit(const std::wstring& sign) {
    if (!buy_) {
        // A seller's only money field is the lowest price.
        setLabelText(control(L"unit_lowest_price"), sign);
        return;
    }
    setLabelText(control(L"unit_price"), sign);
    setLabelText(control(L"unit_order_limit"), sign);
    setLabelText(control(L"unit_highest_price"), sign);
}

void UISpotOrderTWAPEdit::refreshEdits() {
    const SpotOrderEditorTWAP& e = twap();
    // The value comes from amount(), so the same edit shows the total when buying and the coins
    // when selling.
    showValue(amount_, amount(), kUISpotOrderTWAPShownDecimals, 2);
    showValue(sweepRange_, e.getSweepRange(), kUISpotOrderTWAPShownDecimals, 2);
    showValue(sweepRatio_, e.getSweepRatio(), kUISpotOrderTWAPShownDecimals, 4);
    showValue(cap_, cap(), kUISpotOrderTWAPShownDecimals, 4);
    showValue(priceLimit_, e.getPriceLimit(), kUISpotOrderTWAPShownDecimals, 4);
    showText(interval_, uiSpotOrderTWAPSeconds(e.getOrderInterval()));
}

void UISpotOrderTWAPEdit::refreshPlaceholders() {
    // Only these four edits have a hint label; the amount and the price limit have none.
    showPlaceholder(control(L"label_range_ref"), sweepRange_);
    showPlaceholder(control(L"label_ratio_ref"), sweepRatio_);
    showPlaceholder(control(L"label_limit_ref"), cap_);
    showPlaceholder(control(L"label_interval_ref"), interval_);
}

void UISpotOrderTWAPEdit::onTextChanged(CControlUI* sender) {
    if (!sender) return;
    if (sender == amount_) {
        // The buyer's number is stored as the editor's total, the seller's as its amount, matching
        // what amount() reads back.
        const double v = takeNumber(amount_);
        if (buy_)
            static_cast<SpotOrderEditorBuyTWAP&>(*editor_).setTotal(v);
        else
            editor_->setAmount(v);
    } else if (sender == sweepRange_) {
        twap().setSweepRange(takeNumber(sweepRange_));
    } else if (sender == sweepRatio_) {
        twap().setSweepRatio(takeNumber(sweepRatio_));
    } else if (sender == cap_) {
        const double v = takeNumber(cap_);
        if (buy_)
            static_cast<SpotOrderEditorBuyTWAP&>(*editor_).setSingleOrderCap(v);
        else
            static_cast<SpotOrderEditorSellTWAP&>(*editor_).setSingleOrderCap(v);
    } else if (sender == priceLimit_) {
        twap().setPriceLimit(takeNumber(priceLimit_));
    } else if (sender == interval_) {
        twap().setOrderInterval(takeNumber(interval_));
    } else {
        // No setter ran for a foreign sender, so afterSetter() is skipped.
        return;
    }
    afterSetter();
}

void UISpotOrderTWAPEdit::onEditorChanged(ChangeCode code) {
    // Changes other than a reset are not written back here, which leaves the text alone while the
    // user types.
    if (code != SpotOrderEditorBase::RESET) return;
    refreshEdits();
    refreshPlaceholders();
}

bool UISpotOrderTWAPEdit::fillTWAPParams(Velmor::API::SpotTWAPTradeParam& params) {
    // On false nothing has been written to params, so the caller must not send them.
    if (!editor_->validate().empty()) return false;
    const SpotOrderEditorTWAP& e = twap();
    // "1" is a buy and "2" a sell, the same numbers the TWAP order lists test in order.type.
    params.type = buy_ ? "1" : "2";
    params.priceRange = sentText(e.getSweepRange(), kUISpotOrderTWAPShownDecimals);
    params.orderRatio = sentText(e.getSweepRatio(), kUISpotOrderTWAPShownDecimals);
    params.tradeValue = sentText(amount(), kUISpotOrderTWAPShownDecimals);
    params.singleMax = sentText(cap(), kUISpotOrderTWAPShownDecimals);
    params.protePrice = sentText(e.getPriceLimit(), kUISpotOrderTWAPShownDecimals);
    // Goes through the function that refreshEdits uses, so 45.7 seconds is both shown and sent as
    // 45.
    params.orderInterval = Velmor::Util::wideToAnsi(uiSpotOrderTWAPSeconds(e.getOrderInterval()));
    return true;
}

void UISpotOrderTWAPEdit::focusInvalidField() {
    // Listed by the editor's error field numbers, which count from 1: error 4 takes fields[3], the
    // cap_ edit. Numbers outside 1 to 6 leave the focus where it is.
    CEditUI* const fields[6] = {amount_, sweepRange_, sweepRatio_, cap_, priceLimit_, interval_};
    const int field = editor_->getErrorField();
    if (field >= 1 && field <= 6) focusAtEnd(fields[field - 1]);
}
