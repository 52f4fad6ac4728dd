#pragma once
// The base of the two futures summary bars (cross and fixed margin) that the futures account
// bar hosts: a pane built inside the bar's window, on the main frame's coin, that rewrites
// its figures on refresh().
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/UIContainerExBase.h"

namespace Velmor {
namespace NData {
class FuturesAccount;
class Frame;
}  // namespace NData
}  // namespace Velmor

class UIMarginModeContainer : public UIContainerExBase {
public:
    UIMarginModeContainer(WindowImplBase* owner, CPaintManagerUI* paintManager);
    ~UIMarginModeContainer() override;
    // Rewrites the bar's labels from the current account's futures record.
    virtual void refresh() = 0;

protected:
    // What a refresh writes with: the coin and the record.
    struct Figures {
        bool btc = true;
        std::wstring sign;
        std::shared_ptr<Velmor::NData::FuturesAccount> funds;
    };
    // False (nothing to write) while the frame has no coin or no account is current;
    // otherwise "futures_name" says whose contracts the figures are.
    bool prepare(CControlUI* futuresName, Figures& out) const;
    // A figure label: its text and a width of 7 pixels a character.
    static void putFigure(CControlUI* label, const std::wstring& text);
    CControlUI* find(const wchar_t* name);

    std::shared_ptr<Velmor::NData::Frame> frame;
};
