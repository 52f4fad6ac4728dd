/*
 * Plays a GIF through a timer that is armed again for each frame: play() loads the frames and
 * starts it, every tick in DoEvent advances one frame and restarts it, and stop() ends the chain.
 * While playing is set, both paint passes draw the current frame through drawFrame.
 */
#include "app/controls/CGifUI.h"

#include <algorithm>
#include <vector>

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"

void CGifUI::play(LPCTSTR file) {
    playing = true;
    if (m_pManager) m_pManager->KillTimer(this, kFrameTimer);
    // Decoded frames are kept between plays, so only a change of name costs a load. The name is
    // stored before loading, so a failed file is not tried again until another name comes between.
    if (fileName != file) {
        fileName = file;
        image.Destroy();
        image.SetRetreiveAllFrames(true);
        std::vector<BYTE> bytes;
        if (CRenderEngine::LoadFile(file, bytes) && !bytes.empty())
            image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_GIF);
        frames = image.IsValid() ? image.GetNumFrames() : 0;
    }
    frame = 0;
    image.SetFrame(0);
    Invalidate();
    if (m_pManager) m_pManager->SetTimer(this, kFrameTimer, kFrameMs);
}

void CGifUI::stop() {
    playing = false;
    if (m_pManager) m_pManager->KillTimer(this, kFrameTimer);
    Invalidate();
}

void CGifUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimer && frames > 0 && m_pManager) {
        m_pManager->KillTimer(this, kFrameTimer);
        // With 3 frames the index runs 0, 1, 2, 0. The frames > 0 test above keeps this from
        // dividing by zero.
        frame = (frame + 1) % frames;
        image.SetFrame(frame);
        Invalidate();
        m_pManager->SetTimer(this, kFrameTimer, kFrameMs);
    }
    CControlUI::DoEvent(event);
}

void CGifUI::drawFrame(HDC hDC) {
    // The square at the control's laid-out place, so it is right in any layout, floating or not.
    const int side = std::min(m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top);
    if (side > 0 && frames > 0) image.Draw(hDC, m_rcItem.left, m_rcItem.top, side, side);
}

void CGifUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!playing) return CControlUI::DoPaint(hDC, rcPaint);
    drawFrame(hDC);
}

void CGifUI::DoPostPaint(HDC hDC, const RECT& rcPaint) {
    CControlUI::DoPostPaint(hDC, rcPaint);
    if (playing) drawFrame(hDC);
}
