/*
 * Paints the whole box in one pass: background and caption strip first, then the two texts, then
 * one or two buttons, and the outer frame last so that nothing covers it. No state is kept between
 * calls; each paint works out the layout again from the current client size.
 */
#include "platform/display/X11MessageBox.h"

#include "platform/gdiplus/gdiplus.h"

#include <cwchar>

namespace Velmor {
namespace Platform {

namespace {
// The same strips the box's window procedure hit-tests: the caption drags it, the button
// row answers.
const int kCaption = 28, kButtonRow = 44;
}  // namespace

void paintX11MessageBox(HWND box, HDC hdc, const wchar_t* text, const wchar_t* caption, UINT type) {
    RECT rc;
    if (!hdc || !GetClientRect(box, &rc)) return;
    const int w = rc.right, h = rc.bottom;
    // At a height of 72 or less the strip for the text, between caption and button row, would have
    // no height, so nothing is drawn.
    if (w <= 0 || h <= kCaption + kButtonRow) return;
    Gdiplus::Graphics g(hdc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    Gdiplus::SolidBrush face(Gdiplus::Color(255, 250, 250, 250));
    Gdiplus::SolidBrush bar(Gdiplus::Color(255, 42, 50, 64));
    Gdiplus::SolidBrush ink(Gdiplus::Color(255, 30, 30, 30));
    Gdiplus::SolidBrush light(Gdiplus::Color(255, 240, 240, 240));
    Gdiplus::SolidBrush button(Gdiplus::Color(255, 226, 230, 236));
    Gdiplus::Pen frame(Gdiplus::Color(255, 120, 128, 140), 1.0f);
    g.FillRectangle(&face, 0, 0, w, h);
    g.FillRectangle(&bar, 0, 0, w, kCaption);

    Gdiplus::Font captionFont(L"Tahoma", 9.0f, Gdiplus::FontStyleBold);
    Gdiplus::Font textFont(L"Tahoma", 9.0f);
    Gdiplus::StringFormat left;
    left.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::StringFormat centre;
    centre.SetAlignment(Gdiplus::StringAlignmentCenter);
    centre.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    const wchar_t* cap = caption ? caption : L"";
    const wchar_t* body = text ? text : L"";
    g.DrawString(cap, static_cast<int>(std::wcslen(cap)), &captionFont,
                 Gdiplus::RectF(8.0f, 0.0f, static_cast<float>(w - 16), static_cast<float>(kCaption)), &left, &light);
    g.DrawString(body, static_cast<int>(std::wcslen(body)), &textFont,
                 Gdiplus::RectF(12.0f, static_cast<float>(kCaption), static_cast<float>(w - 24),
                                static_cast<float>(h - kCaption - kButtonRow)),
                 &centre, &ink);

    // The low four bits of type hold the button set; the icon and default-button flags lie above
    // them and are masked off. A set not tested here gets the single first label.
    const wchar_t* labels[2] = {L"确定", nullptr};
    if ((type & 0xF) == MB_YESNO) {
        labels[0] = L"是";
        labels[1] = L"否";
    } else if ((type & 0xF) == MB_OKCANCEL) {
        labels[1] = L"取消";
    }
    const int count = labels[1] ? 2 : 1;
    const int top = h - kButtonRow;
    // In a box 300 wide with two buttons, half is 150: they start at x 10 and 160 and are 130
    // wide, which leaves 10 pixels free on either side of each.
    const int half = w / count;
    for (int i = 0; i < count; ++i) {
        const int x = i * half + 10, bw = half - 20, by = top + 8, bh = kButtonRow - 16;
        g.FillRectangle(&button, x, by, bw, bh);
        g.DrawRectangle(&frame, x, by, bw - 1, bh - 1);
        g.DrawString(labels[i], static_cast<int>(std::wcslen(labels[i])), &textFont,
                     Gdiplus::RectF(static_cast<float>(x), static_cast<float>(by), static_cast<float>(bw),
                                    static_cast<float>(bh)),
                     &centre, &ink);
    }
    g.DrawRectangle(&frame, 0, 0, w - 1, h - 1);
}

}  // namespace Platform
}  // namespace Velmor
