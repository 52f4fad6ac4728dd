#pragma once
// The animated loading image: play() shows the frames of a GIF from the skin archive, one
// every 200 ms, in a square at the control's place (the side is the smaller of its width and
// height); stop() goes back to the control's ordinary painting.
//
// Threading: UI thread only.

#include <string>

#include "platform/dui/ControlUI.h"
#include "platform/dui/CxImage.h"

class CGifUI : public CControlUI {
public:
    static constexpr UINT kFrameTimer = 101;
    static constexpr UINT kFrameMs = 200;

    LPCTSTR GetClass() const override { return L"GifUI"; }

    // Plays `file` (the program always plays "vq_login_loading.gif"); a file that cannot be
    // read or decoded shows nothing but the control's own painting.
    void play(LPCTSTR file = L"vq_login_loading.gif");
    void stop();

    bool isPlaying() const { return playing; }
    long frameCount() const { return frames; }
    long currentFrame() const { return frame; }

    void DoEvent(TEventUI& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

private:
    void drawFrame(HDC hDC);

    std::wstring fileName;
    CxImage image;
    long frames = 0;
    long frame = 0;
    bool playing = false;
};
