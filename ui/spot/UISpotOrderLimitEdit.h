#pragma once
// The limit order panels: a price, an amount of coin and the money total, linked through the
// plain order editor (a new price keeps the total when buying and the amount when selling),
// with the percent slider over the available balance.
//
//   "txt_price"  price per coin, 2 decimals      "txt_amount" coins, 4 decimals
//   "txt_reckon" money total, 2 decimals         placeholders "lab_price", "lab_amount",
//   "lab_reckon"; unit labels "price_unit", "amount_unit" (coin), "reckon_unit"
//
// While the user types into one edit, that edit is never rewritten by the changes it
// causes; the other two follow.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorBuy.h"
#include "spot/SpotOrderEditorSell.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

class UISpotOrderLimitEdit : public UISpotOrderTradeEdit {
public:
    void setCoinUnit(const std::wstring& sign) override;
    void setCurrencyUnit(const std::wstring& sign) override;
    // "buy" or "sell", the price as "rate" and the amount, as the edits show them.
    bool fillTradeParams(Velmor::API::SpotTradeRequestParam& params) override;
    void focusInvalidField() override;

protected:
    UISpotOrderLimitEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy);

    void lookUpControls() override;
    void attach() override;
    void refreshEdits() override;
    void refreshPlaceholders() override;
    void onTextChanged(CControlUI* sender) override;
    void onEditorChanged(ChangeCode code) override;

    Velmor::NData::SpotOrderEditorPlain& plain() const;
    void setPrice(double v);
    void setTotal(double v);
    void setPercent(int v);

    const bool buy_;
    CEditUI* price_ = nullptr;
    CEditUI* amount_ = nullptr;
    CEditUI* reckon_ = nullptr;
};

class UISpotOrderBuyLimit : public UISpotOrderLimitEdit {
public:
    UISpotOrderBuyLimit(WindowImplBase* owner, CPaintManagerUI* paintManager);
};

class UISpotOrderSellLimit : public UISpotOrderLimitEdit {
public:
    UISpotOrderSellLimit(WindowImplBase* owner, CPaintManagerUI* paintManager);
};
