#pragma once
// A slider that reports while its thumb is dragged: one "valuechanged" for every distinct
// value the thumb passes, and one when it is let go, so the window can follow the drag.
//
// Threading: UI thread only.

#include "platform/dui/SliderUI.h"

class CSliderUIEx : public CSliderUI {
public:
    void DoEvent(TEventUI& event) override;
};
