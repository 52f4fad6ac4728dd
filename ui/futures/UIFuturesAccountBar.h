#pragma once
// The account bar's strip while the main frame shows a futures contract of the "com" site:
// the account's margin mode (cross or fixed) with, in cross margin, the lever rate of the
// frame's coin; the automatic-margin switch; the drop-downs that switch the lever rate and
// the margin mode; the transfer window; and the summary bar of the present margin mode.
// One bar serves one account and one coin: the account bar makes a new one whenever either
// changes. A change of margin mode replaces only the summary bar.
//
// The summary bar stands between the lever and the automatic-margin switch while the whole
// strip fits beside the account's name; where it does not (a narrow main window, figures of
// many digits), the figures go on the account bar's second line, under the account's name,
// and the buttons stay on the first. Once there, they come back only when they fit with a few
// characters to spare, so that a figure growing and shrinking by a digit or a sign at the edge
// does not move the lists under the bar up and down.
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
    // How much room beyond their width the figures on the second line wait for before they
    // come back beside the buttons: three characters of a figure.
    static constexpr int kSpareToComeBack = 21;

    UIFuturesAccountBar(WindowImplBase* owner, CPaintManagerUI* paintManager);
    ~UIFuturesAccountBar() override;

    void DoInit() override;
    // The bar itself reacts to no pointer or key; its controls do.
    void DoEvent(TEventUI&) override {}
    void Notify(TNotifyUI& msg) override;
    void refresh() override;
    bool fitInto(int room, CContainerUI* secondLine) override;

    UIMarginModeContainer* getSummaryBar() const { return summaryBar; }

private:
    void rebuildSummaryBar();
    // The summary bar has new figures or is another: the account bar lays the strip out again.
    void summaryChanged();
    void moveSummaryBar(CContainerUI* to);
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
    // Where fitInto last put the figures: the account bar's second line, or null.
    CContainerUI* secondLine = nullptr;
};
