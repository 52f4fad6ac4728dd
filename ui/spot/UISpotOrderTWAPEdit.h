#pragma once
// The TWAP order panels: the whole amount ("edit_price": money to spend when buying, coins
// to sell when selling), the sweep range and sweep ratio in percent, the cap of one order
// ("edit_order_limit"), the price limit ("edit_highest_price" when buying,
// "edit_lowest_price" when selling) and the interval between orders in whole seconds
// ("edit_interval"). The exchange takes whole seconds, so the edit takes nothing else: what
// the user sees is what is sent.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorTWAP.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

class UISpotOrderTWAPEdit : public UISpotOrderTradeEdit {
public:
    void setCoinUnit(const std::wstring& sign) override;
    void setCurrencyUnit(const std::wstring& sign) override;
    bool fillTWAPParams(Velmor::API::SpotTWAPTradeParam& params) override;
    void focusInvalidField() override;

protected:
    UISpotOrderTWAPEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy);

    void lookUpControls() override;
    void refreshEdits() override;
    void refreshPlaceholders() override;
    void onTextChanged(CControlUI* sender) override;
    void onEditorChanged(ChangeCode code) override;

    Velmor::NData::SpotOrderEditorTWAP& twap() const;
    double amount() const;
    double cap() const;

    const bool buy_;
    CEditUI* amount_ = nullptr;
    CEditUI* sweepRange_ = nullptr;
    CEditUI* sweepRatio_ = nullptr;
    CEditUI* cap_ = nullptr;
    CEditUI* priceLimit_ = nullptr;
    CEditUI* interval_ = nullptr;
};

class UISpotOrderBuyTWAP : public UISpotOrderTWAPEdit {
public:
    UISpotOrderBuyTWAP(WindowImplBase* owner, CPaintManagerUI* paintManager);
};

class UISpotOrderSellTWAP : public UISpotOrderTWAPEdit {
public:
    UISpotOrderSellTWAP(WindowImplBase* owner, CPaintManagerUI* paintManager);
};
