#pragma once
// The OCO (one cancels the other) order panels: the amount ("total_amount": money to spend
// when buying, 2 decimals; coins to sell when selling, 3 decimals) and a take-profit and a
// stop-loss pair, each a trigger price and an order price ("profit_trigger",
// "profit_order", "stop_trigger", "stop_order", 2 decimals). What the user types stays in
// the edits while the panel is hidden; only a reset of the editor empties them.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorOco.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

class UISpotOrderOcoEdit : public UISpotOrderTradeEdit {
public:
    void setCoinUnit(const std::wstring& sign) override;
    void setCurrencyUnit(const std::wstring& sign) override;
    bool fillOcoParams(Velmor::API::SpotOcoTradeParam& params) override;
    void focusInvalidField() override;

protected:
    UISpotOrderOcoEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy);

    void lookUpControls() override;
    void attach() override;
    void refreshPlaceholders() override;
    void onTextChanged(CControlUI* sender) override;
    void onEditorChanged(ChangeCode code) override;

    Velmor::NData::SpotOrderEditorOco& oco() const;
    double amount() const;

    const bool buy_;
    CEditUI* total_ = nullptr;
    CEditUI* profitTrigger_ = nullptr;
    CEditUI* profitOrder_ = nullptr;
    CEditUI* stopTrigger_ = nullptr;
    CEditUI* stopOrder_ = nullptr;
};

class UISpotOrderBuyOco : public UISpotOrderOcoEdit {
public:
    UISpotOrderBuyOco(WindowImplBase* owner, CPaintManagerUI* paintManager);
};

class UISpotOrderSellOco : public UISpotOrderOcoEdit {
public:
    UISpotOrderSellOco(WindowImplBase* owner, CPaintManagerUI* paintManager);
};
