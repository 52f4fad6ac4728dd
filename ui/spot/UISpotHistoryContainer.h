#pragma once
// The spot order-history view of the trade panel: six tabs ("normal" for limit and market
// orders, "icebery", "trail", "twap", "trigger", "oco") over one history list per kind,
// following OrderKindSelection like the open-order view and the order window, so all three
// show the same kind. Each list is made on its first need.
//
// Threading: UI thread only.

#include "ui/spot/UIOrderTabContainer.h"

class UISpotHistoryContainer : public UIOrderTabContainer {
public:
    explicit UISpotHistoryContainer(const std::string& frameName);

    // The list window of a kind, made on first use.
    OWindowImplBase* getList(int kind) { return getPane(kind); }

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorUISpotHistoryContainer"; }
    CDuiString GetSkinFile() override { return L"spot_history_container.xml"; }

    OWindowImplBase* makePane(int kind, std::wstring& windowName) override;
    int paneKindOf(int kind) const override { return kind == ORDER_KIND_MARKET ? ORDER_KIND_LIMIT : kind; }
};
