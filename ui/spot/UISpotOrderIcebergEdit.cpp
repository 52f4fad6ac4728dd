/*
 * Runs the iceberg panel for both sides: buy_ picks the editor class and skin at construction and
 * later every downcast and label choice. Typed text travels from onTextChanged() into the editor;
 * nothing comes back into the edits until the editor reports a reset. fillIcebergParams() then
 * reads the editor, not the edits, so a value counts only once its setter has run.
 * lookUpControls() has to run before the other handlers, because the edit pointers start as null.
 */
#include "ui/spot/UISpotOrderIcebergEdit.h"

#include "platform/dui/EditUI.h"

using namespace Velmor::NData;

namespace {

const int kUISpotOrderIcebergDecimals = 4;
const int kUISpotOrderIcebergDepthDecimals = 2;

// The class made here must match buy_, since iceberg() and amount() downcast with static_cast,
// which checks nothing at run time.
std::shared_ptr<SpotOrderEditorBase> makeUISpotOrderIcebergEditor(bool buy) {
    if (buy) return std::make_shared<SpotOrderEditorBuyIceberg>();
    return std::make_shared<SpotOrderEditorSellIceberg>();
}

}  // namespace

// The base arguments use the parameter buy, because the member buy_ is not initialised until the
// base constructor has finished.
UISpotOrderIcebergEdit::UISpotOrderIcebergEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy)
    : UISpotOrderTradeEdit(owner, paintManager, makeUISpotOrderIcebergEditor(buy),
                           buy ? L"spot_order_trade_buy_iceberg.xml" : L"spot_order_trade_sell_iceberg.xml"),
      buy_(buy) {
    // Only the buy side sets its kind here; the sell side sets it again on each attach().
    if (buy_) editor_->setOrderType(SPOT_ORDER_ICEBERG);
}

UISpotOrderBuyIceberg::UISpotOrderBuyIceberg(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderIcebergEdit(owner, paintManager, true) {}

UISpotOrderSellIceberg::UISpotOrderSellIceberg(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderIcebergEdit(owner, paintManager, false) {}

SpotOrderEditorIceberg& UISpotOrderIcebergEdit::iceberg() const {
    return static_cast<SpotOrderEditorIceberg&>(*editor_);
}

// Money for a buy, coins for a sell, so the result has no fixed unit and must be paired with buy_.
double UISpotOrderIcebergEdit::amount() const {
    if (buy_) return static_cast<SpotOrderEditorBuyIceberg&>(*editor_).getTotal();
    return static_cast<SpotOrderEditorSellIceberg&>(*editor_).getAmount();
}

void UISpotOrderIcebergEdit::lookUpControls() {
    total_ = numericEdit(L"total_amount", kUISpotOrderIcebergDecimals);
    average_ = numericEdit(L"avg_amount", kUISpotOrderIcebergDecimals);
    depth_ = numericEdit(L"price_ariance", kUISpotOrderIcebergDepthDecimals);
    priceLimit_ = numericEdit(buy_ ? L"highest_price" : L"lowest_price", kUISpotOrderIcebergDecimals);
}

// The buy panel has no coin figures, so it ignores the coin sign. For a sell, the sign U+0E3F
// gives the hint 0.01 and any other sign gives 0.1.
void UISpotOrderIcebergEdit::setCoinUnit(const std::wstring& sign) {
    if (buy_) return;
    setLabelText(control(L"total_unit"), sign);
    setLabelText(control(L"avg_unit"), sign);
    setLabelText(control(L"total_ref"), sign == L"\u0E3F" ? L"最小数量: 0.01" : L"最小数量: 0.1");
}

void UISpotOrderIcebergEdit::setCurrencyUnit(const std::wstring& sign) {
    // When selling, only the price limit is in money; the total and average labels belong to
    // setCoinUnit().
    if (!buy_) {
        setLabelText(control(L"lowest_unit"), sign);
        return;
    }
    setLabelText(control(L"total_unit"), sign);
    setLabelText(control(L"avg_unit"), sign);
    setLabelText(control(L"highest_unit"), sign);
    setLabelText(control(L"total_ref"), L"最小金额: 100");
}

// No value is written to the edits here, unlike in the limit panel, so text typed earlier survives
// a new attach.
void UISpotOrderIcebergEdit::attach() {
    if (!buy_) editor_->setOrderType(SPOT_ORDER_ICEBERG);
    subscribe();
}

void UISpotOrderIcebergEdit::refreshPlaceholders() {
    showPlaceholder(control(L"total_ref"), total_);
    showPlaceholder(control(L"ariance_ref"), depth_);
}

void UISpotOrderIcebergEdit::onTextChanged(CControlUI* sender) {
    // Without this check a null sender would compare equal to an edit pointer that is still null.
    if (!sender) return;
    if (sender == total_) {
        const double v = takeNumber(total_);
        if (buy_)
            static_cast<SpotOrderEditorBuyIceberg&>(*editor_).setTotal(v);
        else
            editor_->setAmount(v);
    } else if (sender == average_) {
        iceberg().setSingleAverage(takeNumber(average_));
    } else if (sender == depth_) {
        const double v = takeNumber(depth_);
        // An empty edit is passed on as DEPTH_NOT_ENTERED, which keeps it apart from a typed 0.
        iceberg().setDepthRange(depth_->GetText().empty() ? SpotOrderEditorIceberg::DEPTH_NOT_ENTERED : v);
    } else if (sender == priceLimit_) {
        iceberg().setPriceLimit(takeNumber(priceLimit_));
    } else {
        // Other controls leave before afterSetter(), which runs only when a setter was called.
        return;
    }
    afterSetter();
}

void UISpotOrderIcebergEdit::onEditorChanged(ChangeCode code) {
    // Other codes are ignored so that the editor's answer to a keystroke cannot rewrite what is
    // being typed.
    if (code != SpotOrderEditorBase::RESET) return;
    // A reset editor holds nothing above 1e-8, so every edit empties.
    showValue(total_, amount(), kUISpotOrderIcebergDecimals);
    showValue(average_, iceberg().getSingleAverage(), kUISpotOrderIcebergDecimals);
    showValue(depth_, iceberg().getDepthRange(), kUISpotOrderIcebergDepthDecimals);
    showValue(priceLimit_, iceberg().getPriceLimit(), kUISpotOrderIcebergDecimals);
    refreshPlaceholders();
}

bool UISpotOrderIcebergEdit::fillIcebergParams(Velmor::API::SpotIcebergTradeParam& params) {
    // A non-empty text from validate() is a refusal; params is then left untouched.
    if (!editor_->validate().empty()) return false;
    const SpotOrderEditorIceberg& e = iceberg();
    // The depth is edited at 2 decimals but formatted with the same 4 as the other fields.
    params.depthRange = sentText(e.getDepthRange(), kUISpotOrderIcebergDecimals);
    params.tradeValue = sentText(amount(), kUISpotOrderIcebergDecimals);
    params.singleAvg = sentText(e.getSingleAverage(), kUISpotOrderIcebergDecimals);
    params.protePrice = sentText(e.getPriceLimit(), kUISpotOrderIcebergDecimals);
    return true;
}

// The editor numbers its fields in the order total, average, depth, price limit; any other number
// leaves the focus where it is.
void UISpotOrderIcebergEdit::focusInvalidField() {
    switch (editor_->getErrorField()) {
        case 1: focusAtEnd(total_); break;
        case 2: focusAtEnd(average_); break;
        case 3: focusAtEnd(depth_); break;
        case 4: focusAtEnd(priceLimit_); break;
        default: break;
    }
}
