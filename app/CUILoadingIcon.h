#pragma once
// The loading indicator over a chart area that is still waiting for its data: a 40 x 40
// layered popup animating a strip of 24 frames (the program's PNG resource 141, 960 x 40),
// one frame every 50 ms, so a full turn takes 1200 ms. It animates while its frame index is
// 0 or more; start() and stop() are what its owner calls.
//
// Ownership: made with `new` by the window that shows it, which creates it as a popup over
// itself; it deletes itself after its final message.
// Threading: UI thread only.

#include <memory>

#include "app/controls/OWindowImplBase.h"

class CUILoadingIcon : public OWindowImplBase {
public:
    static constexpr UINT kImageResource = 141;
    static constexpr int kFrameSize = 40;
    static constexpr int kFrameCount = 24;
    static constexpr unsigned kFrameMs = 50;

    CUILoadingIcon();

    // Frame 0, the first frame drawn at once, then the window shown; the animation goes on
    // by itself. A stopped icon started again begins at frame 0.
    void start();
    // Ends the animation and hides the window.
    void stop();

    // Draws the current frame and schedules the next one; nothing while stopped (index < 0).
    void showNextFrame();
    int getFrameIndex() const { return frameIndex; }
    void setFrameIndex(int index) { frameIndex = index; }
    // Whether the frame strip was loaded (false: the icon stays empty).
    bool hasImage() const { return strip != nullptr; }

protected:
    ~CUILoadingIcon() override;
    LPCTSTR GetWindowClassName() const override { return L"CUILoadingIcon"; }
    CDuiString GetSkinFile() override { return L"loadingIcon.xml"; }
    void InitWindow() override;
    LRESULT TranslateAccelerator(MSG* pMsg) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    // A memory context holding the frame strip, shared by the icons.
    struct FrameStrip;
    static std::shared_ptr<const FrameStrip> sharedFrameStrip();

    int frameIndex = -1;
    std::shared_ptr<const FrameStrip> strip;
};
