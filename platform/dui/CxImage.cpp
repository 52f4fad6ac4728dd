/*
 * Holds the decoded frames of a GIF as cairo surfaces and draws the one selected by m_nFrame.
 * Decode replaces the whole set, and SetFrame then moves the index, which the delay and drawing
 * calls use.
 */
#include "platform/dui/CxImage.h"

#include "platform/dui/RenderEngine.h"

#include <cairo.h>

using Velmor::Dui::ImageDecoder;

CxImage::~CxImage() { Destroy(); }

// Read only by Decode, so set it before decoding.
void CxImage::SetRetreiveAllFrames(bool flag) { m_bAllFrames = flag; }

bool CxImage::Decode(const BYTE* buffer, DWORD size, DWORD imagetype) {
    // The old image goes first, so a refused format or failed decode leaves the holder empty.
    Destroy();
    if (imagetype != CXIMAGE_FORMAT_GIF && imagetype != CXIMAGE_FORMAT_UNKNOWN) return false;
    if (!ImageDecoder::decodeGif(buffer, size, &m_frames)) return false;
    if (!m_bAllFrames) {
        while (m_frames.size() > 1) {
            cairo_surface_destroy(m_frames.back().surface);
            m_frames.pop_back();
        }
    }
    return true;
}

bool CxImage::IsValid() const { return !m_frames.empty(); }
long CxImage::GetNumFrames() const { return static_cast<long>(m_frames.size()); }
long CxImage::GetFrame() const { return m_nFrame; }

void CxImage::SetFrame(long nFrame) {
    // An index out of range is ignored and the current frame stays, which keeps the unchecked
    // lookups in m_frames valid.
    if (nFrame >= 0 && nFrame < GetNumFrames()) m_nFrame = nFrame;
}

long CxImage::GetFrameDelay() const { return IsValid() ? m_frames[static_cast<size_t>(m_nFrame)].delayMs : 0; }

DWORD CxImage::GetWidth() const {
    return IsValid() ? static_cast<DWORD>(cairo_image_surface_get_width(m_frames[0].surface)) : 0;
}

DWORD CxImage::GetHeight() const {
    return IsValid() ? static_cast<DWORD>(cairo_image_surface_get_height(m_frames[0].surface)) : 0;
}

bool CxImage::Draw(HDC hdc, long x, long y, long cx, long cy) {
    if (!IsValid()) return false;
    TImageInfo info;
    info.surface = m_frames[static_cast<size_t>(m_nFrame)].surface;
    info.nX = static_cast<LONG>(GetWidth());
    info.nY = static_cast<LONG>(GetHeight());
    // Each negative side falls back to the image's own size separately: a 16x16 image drawn with
    // cx -1 and cy 40 comes out 16 by 40.
    if (cx < 0) cx = info.nX;
    if (cy < 0) cy = info.nY;
    RECT dest{x, y, x + cx, y + cy};
    CRenderEngine::DrawImage(hdc, &info, dest, dest, RECT{0, 0, info.nX, info.nY}, RECT{0, 0, 0, 0});
    return true;
}

void CxImage::Destroy() {
    ImageDecoder::freeFrames(&m_frames);
    m_nFrame = 0;
}
