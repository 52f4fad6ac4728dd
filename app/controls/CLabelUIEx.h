#pragma once
// A label whose size follows its text: when it needs a new layout, so does its whole window,
// so that the controls beside it move with it.
//
// Threading: UI thread only.

#include "platform/dui/LabelUI.h"

class CLabelUIEx : public CLabelUI {
public:
    void NeedUpdate() override;
};
