#pragma once
// The iceberg order panels: the whole amount ("total_amount": money to spend when buying,
// coins to sell when selling), the average size of one order ("avg_amount"), the depth
// range in percent ("price_ariance", 2 decimals; an empty edit means "not entered") and
// the price limit ("highest_price" when buying, "lowest_price" when selling). What the user
// types stays in the edits while the panel is hidden; only a reset of the editor empties
// them.
//
// Threading: UI thread only.

#include "spot/SpotOrderEditorIceberg.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

class UISpotOrderIcebergEdit : public UISpotOrderTradeEdit {
public:
    void setCoinUnit(const std::wstring& sign) override;
    void setCurrencyUnit(const std::wstring& sign) override;
    bool fillIcebergParams(Velmor::API::SpotIcebergTradeParam& params) override;
    void focusInvalidField() override;

protected:
    UISpotOrderIcebergEdit(WindowImplBase* owner, CPaintManagerUI* paintManager, bool buy);

    void lookUpControls() override;
    void attach() override;
    void refreshPlaceholders() override;
    void onTextChanged(CControlUI* sender) override;
    void onEditorChanged(ChangeCode code) override;

    Velmor::NData::SpotOrderEditorIceberg& iceberg() const;
    double amount() const;

    const bool buy_;
    CEditUI* total_ = nullptr;
    CEditUI* average_ = nullptr;
    CEditUI* depth_ = nullptr;
    CEditUI* priceLimit_ = nullptr;
};

class UISpotOrderBuyIceberg : public UISpotOrderIcebergEdit {
public:
    UISpotOrderBuyIceberg(WindowImplBase* owner, CPaintManagerUI* paintManager);
};

class UISpotOrderSellIceberg : public UISpotOrderIcebergEdit {
public:
    UISpotOrderSellIceberg(WindowImplBase* owner, CPaintManagerUI* paintManager);
};
