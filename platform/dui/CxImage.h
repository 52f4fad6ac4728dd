#pragma once
// The animated-image holder the program's loading indicator uses: decodes a GIF with every
// frame and draws a chosen frame stretched into a rectangle of a device context.
//
// Threads: UI thread only.

#include "platform/dui/ImageDecoder.h"
#include "platform/dui/UIDefs.h"

#include <vector>

#define CXIMAGE_FORMAT_UNKNOWN 0
#define CXIMAGE_FORMAT_GIF 2

class CxImage {
public:
    CxImage() = default;
    ~CxImage();
    CxImage(const CxImage&) = delete;
    CxImage& operator=(const CxImage&) = delete;

    // With true, Decode keeps every frame (otherwise only the first).
    void SetRetreiveAllFrames(bool flag);
    // Decodes GIF bytes; false (and an empty image) when they are not a readable GIF.
    bool Decode(const BYTE* buffer, DWORD size, DWORD imagetype);
    bool IsValid() const;
    long GetNumFrames() const;
    long GetFrame() const;
    void SetFrame(long nFrame);
    // Delay of the current frame in milliseconds (0 when the file gives none).
    long GetFrameDelay() const;
    DWORD GetWidth() const;
    DWORD GetHeight() const;
    // Draws the current frame stretched to (x, y, cx, cy); false when there is nothing to draw.
    bool Draw(HDC hdc, long x, long y, long cx = -1, long cy = -1);
    void Destroy();

private:
    std::vector<Velmor::Dui::DecodedFrame> m_frames;
    bool m_bAllFrames = false;
    long m_nFrame = 0;
};
