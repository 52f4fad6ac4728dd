#pragma once
// The balance strip the account bar hosts for the frame's coin: the spot account bar for a
// spot coin, the futures account bar for a contract of the "com" site. The account bar passes
// its notifications and window messages on to it and asks it to show the current account's
// figures (refresh) whenever the account or the coin changed.
//
// Threading: UI thread only.

#include "app/controls/UIContainerExBase.h"

class UIAccountContainer : public UIContainerExBase {
public:
    using UIContainerExBase::UIContainerExBase;

    // Shows the current account's figures.
    virtual void refresh() = 0;
};
