#pragma once
// The trail order panels: the amount ("amount_edit": money to spend when buying, coins to
// sell when selling, 4 decimals), the callback ratio in percent ("callback_rate_edit", 2
// decimals, placeholder "lab_reference_value") and the trigger price ("Trigger_price_edit",
// 4 decimals). The sell panel's "total_ref" names the coin's minimum amount.
//
// The edits follow the editor when its balance changes and when it is reset (after a
// placed order, or when the user leaves the kind), so figures that no longer count never
// stay on screen.
//
// Threading: UI thread only.

#include "spot/SpotOrderTrailEditor.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

class UISpotOrderTrailEdit : public UISpotOrderTradeEdit {
public:
    void setCoinUnit(const std::wstring& sign) override;
    void setCurrencyUnit(const std::wstring& sign) override;
    bool fillTrailParams(Velmor::API::SpotTrailTradeParam& params) override;
    void focusInvalidField() override;

protected:
    UISpotOrderTrailEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy);

    void lookUpControls() override;
    void attach() override;
    void refreshEdits() override;
    void refreshPlaceholders() override;
    void onTextChanged(CControlUI* sender) override;
    void onEditorChanged(ChangeCode code) override;

    Velmor::NData::SpotOrderTrailEditor& trail() const;
    double amount() const;

    const bool buy_;
    CEditUI* amount_ = nullptr;
    CEditUI* ratio_ = nullptr;
    CEditUI* triggerPrice_ = nullptr;
};

class UISpotOrderBuyTrail : public UISpotOrderTrailEdit {
public:
    UISpotOrderBuyTrail(WindowImplBase* owner, CPaintManagerUI* paintManager);
};

class UISpotOrderSellTrail : public UISpotOrderTrailEdit {
public:
    UISpotOrderSellTrail(WindowImplBase* owner, CPaintManagerUI* paintManager);
};
