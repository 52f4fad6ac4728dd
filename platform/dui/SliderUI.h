#pragma once
// A horizontal slider between a minimum and a maximum. SetValue from code sends nothing;
// dragging the thumb or clicking the track moves the value, and releasing the button sends
// "valuechanged" when the value differs from the one before the press.
//
// Threads: UI thread only.

#include "platform/dui/ControlUI.h"

class CSliderUI : public CControlUI {
public:
    CSliderUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetEnabled(bool bEnable = true) override;

    int GetMinValue() const;
    void SetMinValue(int nMin);
    int GetMaxValue() const;
    void SetMaxValue(int nMax);
    int GetValue() const;
    void SetValue(int nValue);
    SIZE GetThumbSize() const;
    void SetThumbSize(SIZE szXY);
    LPCTSTR GetThumbImage() const;
    void SetThumbImage(LPCTSTR pStrImage);
    RECT GetThumbRect() const;
    // The value under a point: the minimum within half a thumb of the left end, the maximum
    // within half a thumb of the right end, linear in between.
    int GetValueAtPoint(POINT pt) const;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    int m_nValueAtPress = 0;
    SIZE m_szThumb{10, 10};
    CDuiString m_sThumbImage;
    DWORD m_dwForeColor = 0xFF2E86DE;
    DWORD m_dwThumbColor = 0xFF555555;
    UINT m_uButtonState = 0;
};
