#pragma once
// The summary bar of a fixed-margin futures account for the main frame's coin: equity and
// the realised and unrealised profit over the coin's contracts, and an info button whose
// hover opens the per-contract window (FixedFuturesAccountInfoWnd). Hosted and refreshed by
// the futures account bar, like the cross-margin bar.
//
// Threading: UI thread only.

#include <memory>

#include "ui/futures/UIMarginModeContainer.h"

namespace Velmor {
namespace NData {
class Frame;
}
}  // namespace Velmor

class UIFuturesAccountFixedBar : public UIMarginModeContainer {
public:
    UIFuturesAccountFixedBar(WindowImplBase* owner, CPaintManagerUI* paintManager);
    ~UIFuturesAccountFixedBar() override;

    void DoInit() override;
    void refresh() override;
    // The pointer entering "info_btn" opens the per-contract window.
    void Notify(TNotifyUI& msg) override;

private:
    void showInfoWindow();

    std::shared_ptr<Velmor::NData::Frame> frame;
    CControlUI* futuresName = nullptr;
    CControlUI* accountEquity = nullptr;
    CControlUI* allRealized = nullptr;
    CControlUI* allUnrealized = nullptr;
    CControlUI* infoButton = nullptr;
};
