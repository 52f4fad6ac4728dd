#pragma once
// The spot open-order view of the trade panel: six tabs ("normal" for limit and market
// orders, "icebery", "trail", "twap", "oco", "trigger") over one open-order list per kind,
// following OrderKindSelection (spot kinds 0 to 6; any other is taken as limit). The plain
// list exists from the start, each strategy list from its first need.
//
// Threading: UI thread only.

#include "ui/spot/UIOrderTabContainer.h"

class UISpotPendingContainer : public UIOrderTabContainer {
public:
    explicit UISpotPendingContainer(const std::string& frameName);

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorUISpotStrategyContainer"; }
    CDuiString GetSkinFile() override { return L"spot_pending_container.xml"; }

    OWindowImplBase* makePane(int kind, std::wstring& windowName) override;
    int paneKindOf(int kind) const override { return kind == ORDER_KIND_MARKET ? ORDER_KIND_LIMIT : kind; }
    void makeFirstPanes() override { getPane(ORDER_KIND_LIMIT); }
};
