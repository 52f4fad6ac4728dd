#pragma once
// The summary bar of a cross-margin futures account for the main frame's coin: equity,
// realised and unrealised profit, the margin held and the margin ratio. The futures account
// bar creates it, hosts it and calls refresh whenever the figures may have changed; the bar
// subscribes to nothing itself and ignores clicks.
//
// Threading: UI thread only.

#include <memory>

#include "ui/futures/UIMarginModeContainer.h"

namespace Velmor {
namespace NData {
class Frame;
}
}  // namespace Velmor

class UIFuturesAccountCrossBar : public UIMarginModeContainer {
public:
    UIFuturesAccountCrossBar(WindowImplBase* owner, CPaintManagerUI* paintManager);
    ~UIFuturesAccountCrossBar() override;

    void DoInit() override;
    void refresh() override;

private:
    std::shared_ptr<Velmor::NData::Frame> frame;
    CControlUI* futuresName = nullptr;
    CControlUI* accountEquity = nullptr;
    CControlUI* allRealized = nullptr;
    CControlUI* allUnrealized = nullptr;
    CControlUI* margin = nullptr;
    CControlUI* marginRatio = nullptr;
};
