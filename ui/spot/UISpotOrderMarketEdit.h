#pragma once
// The market order panels: the buyer enters only the money to spend, the seller only the
// coins to sell ("txt_reckon", 2 decimals when buying, 4 when selling, placeholder
// "lab_reckon", unit "reckon_unit"), each with the percent slider over the balance. The
// order goes out as "buy_market" with the money, or "sell_market" with the coins.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorBuy.h"
#include "spot/SpotOrderEditorSell.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

class UISpotOrderMarketEdit : public UISpotOrderTradeEdit {
public:
    void setCoinUnit(const std::wstring& sign) override;
    void setCurrencyUnit(const std::wstring& sign) override;
    bool fillTradeParams(Velmor::API::SpotTradeRequestParam& params) override;
    void focusInvalidField() override;

protected:
    UISpotOrderMarketEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy);

    void lookUpControls() override;
    void attach() override;
    void refreshEdits() override;
    void refreshPlaceholders() override;
    void onTextChanged(CControlUI* sender) override;
    void onEditorChanged(ChangeCode code) override;

    Velmor::NData::SpotOrderEditorPlain& plain() const;
    // The panel's one value: the total when buying, the amount when selling.
    double value() const;
    int decimals() const {
        return buy_ ? Velmor::NData::SpotOrderEditorPlain::MONEY_DECIMALS
                    : Velmor::NData::SpotOrderEditorPlain::COIN_DECIMALS;
    }

    const bool buy_;
    CEditUI* reckon_ = nullptr;
};

class UISpotOrderBuyMarket : public UISpotOrderMarketEdit {
public:
    UISpotOrderBuyMarket(WindowImplBase* owner, CPaintManagerUI* paintManager);
};

class UISpotOrderSellMarket : public UISpotOrderMarketEdit {
public:
    UISpotOrderSellMarket(WindowImplBase* owner, CPaintManagerUI* paintManager);
};
