#pragma once
// The balance strip the account bar hosts for the frame's coin: the spot account bar for a
// spot coin, the futures account bar for a contract of the "com" site. The account bar passes
// its notifications and window messages on to it and asks it to show the current account's
// figures (refresh) whenever the account or the coin changed.
//
// Threading: UI thread only.

#include <functional>

#include "app/controls/UIContainerExBase.h"

class UIAccountContainer : public UIContainerExBase {
public:
    using UIContainerExBase::UIContainerExBase;

    // Shows the current account's figures.
    virtual void refresh() = 0;

    // Lays the strip out for `room` pixels beside the account's name. A strip whose figures
    // find no room there may put them on `secondLine`, a line of the account bar's whole width
    // under the first (null where there is none, and when the strip is dropped: it then takes
    // everything back): true while it uses it. The spot strip keeps to one line.
    virtual bool fitInto(int room, CContainerUI* secondLine) {
        (void)room;
        (void)secondLine;
        return false;
    }

    // Set by the account bar that hosts the strip; the strip calls it when the width its
    // figures need may have changed (new figures, another margin mode), and the account bar
    // lays it out again.
    std::function<void()> onNeedsLayout;
};
