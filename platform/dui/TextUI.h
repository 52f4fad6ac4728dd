#pragma once
// The `<Text>` tag: a label under another class name (text blocks of the layouts).
//
// Threads: UI thread only.

#include "platform/dui/LabelUI.h"

class CTextUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
};
