#pragma once
// The account bar's strip while the main frame shows a futures contract of the "com" site:
// the account's margin mode (cross or fixed) with, in cross margin, the lever rate of the
// frame's coin; the automatic-margin switch; the drop-downs that switch the lever rate and
// the margin mode; the transfer window; and the summary bar of the present margin mode.
// One bar serves one account and one coin: the account bar makes a new one whenever either
// changes. A change of margin mode replaces only the summary bar.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "model/AccountSettingsManager.h"
#include "model/Frame.h"
#include "model/FuturesAccountList.h"
#include "ui/spot/UIAccountContainer.h"

class UIMarginModeContainer;

class UIFuturesAccountBar : public UIAccountContainer {
public:
    UIFuturesAccountBar(WindowImplBase* owner, CPaintManagerUI* paintManager);
    ~UIFuturesAccountBar() override;

    void DoInit() override;
    // The bar itself reacts to no pointer or key; its controls do.
    void DoEvent(TEventUI&) override {}
    void Notify(TNotifyUI& msg) override;
    void refresh() override;

    UIMarginModeContainer* getSummaryBar() const { return summaryBar; }

private:
    void rebuildSummaryBar();
    void updateLeverageText();
    void updateAutoConvertButton();
    void openDropDown(bool leverage, CControlUI* under);
    void openTransferWindow();
    void toggleAutoConvert();
    CControlUI* find(const wchar_t* name);

    std::shared_ptr<Velmor::NData::Frame> frame;
    UIMarginModeContainer* summaryBar = nullptr;
    Velmor::NData::AccountSettingsManager::Listeners::Callback onMarginModeChanged;
    Velmor::NData::FuturesAccountList::IndexListeners::Callback onFuturesAccountsChanged;
    Velmor::NData::AccountSettingsManager::Listeners::Callback onAutoMarginChanged;
    Velmor::NData::FuturesAccountList::IndexListeners::Callback onLeverRatesChanged;

    CContainerUI* subAccountLayout = nullptr;
    CControlUI* marginModeSelector = nullptr;
    CControlUI* leverage = nullptr;
    CControlUI* leverLayout = nullptr;
    CButtonUI* autoConvert = nullptr;
    CControlUI* fund = nullptr;
};
