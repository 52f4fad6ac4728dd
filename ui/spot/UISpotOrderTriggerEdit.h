#pragma once
// The trigger order panels: a trigger price, and what the exchange places once the last
// price reaches it, chosen in "combo_type": a market order ("market", the money to spend
// when buying in "edit_buy_price", the coins to sell in "edit_sell_amount", row
// "horiz_market") or a limit order ("limit": price, amount and money total as on the limit
// panel, rows "horiz_limit"). Every edit takes and shows 4 decimals. Switching the mode
// keeps what was typed for the other one.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorTrigger.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

class UISpotOrderTriggerEdit : public UISpotOrderTradeEdit {
public:
    void setCoinUnit(const std::wstring& sign) override;
    void setCurrencyUnit(const std::wstring& sign) override;
    bool fillTriggerParams(Velmor::API::SpotTriggerTradeParam& params) override;
    void focusInvalidField() override;

protected:
    UISpotOrderTriggerEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy);

    void lookUpControls() override;
    void afterBuild() override;
    void attach() override;
    void refreshEdits() override;
    void refreshPlaceholders() override;
    void onTextChanged(CControlUI* sender) override;
    void onOtherNotify(TNotifyUI& msg) override;
    void onEditorChanged(ChangeCode code) override;

    Velmor::NData::SpotOrderEditorTrigger& trigger() const;
    bool marketMode() const;
    void showRows();

    const bool buy_;
    CControlUI* mode_ = nullptr;
    CEditUI* triggerPrice_ = nullptr;
    CEditUI* price_ = nullptr;
    CEditUI* amount_ = nullptr;
    CEditUI* reckon_ = nullptr;
    CEditUI* market_ = nullptr;
};

class UISpotOrderBuyTrigger : public UISpotOrderTriggerEdit {
public:
    UISpotOrderBuyTrigger(WindowImplBase* owner, CPaintManagerUI* paintManager);
};

class UISpotOrderSellTrigger : public UISpotOrderTriggerEdit {
public:
    UISpotOrderSellTrigger(WindowImplBase* owner, CPaintManagerUI* paintManager);
};
