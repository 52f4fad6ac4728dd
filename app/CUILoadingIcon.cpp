#include "app/CUILoadingIcon.h"

#include <memory>

#include "platform/gdiplus/gdiplus.h"

namespace {

// The frame strip from the program's resources; null when it is missing or no picture.
std::unique_ptr<Gdiplus::Image> loadFrameStrip() {
    HRSRC res = ::FindResourceW(nullptr, MAKEINTRESOURCEW(CUILoadingIcon::kImageResource), L"PNG");
    if (!res) return nullptr;
    const void* bytes = ::LockResource(::LoadResource(nullptr, res));
    const DWORD size = ::SizeofResource(nullptr, res);
    if (!bytes || size == 0) return nullptr;
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromMemory(bytes, size));
    if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return image;
}

}  // namespace

struct CUILoadingIcon::FrameStrip {
    HDC memoryDC = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;

    ~FrameStrip() {
        if (memoryDC) {
            ::SelectObject(memoryDC, previousBitmap);
            ::DeleteDC(memoryDC);
        }
        if (bitmap) ::DeleteObject(bitmap);
    }
};

// The strip every icon shows, read from the resource once while any icon holds it: a chart
// frame makes an icon for each of its areas at once, and decoding the picture for each was
// a good part of building the frame. The icons only read it (it is the source of their
// layered pictures).
std::shared_ptr<const CUILoadingIcon::FrameStrip> CUILoadingIcon::sharedFrameStrip() {
    static std::weak_ptr<const FrameStrip> held;  // UI thread only, as every icon
    if (std::shared_ptr<const FrameStrip> strip = held.lock()) return strip;
    std::unique_ptr<Gdiplus::Image> image = loadFrameStrip();
    if (!image) return nullptr;
    auto frames = std::make_shared<FrameStrip>();
    HDC screen = ::GetDC(nullptr);
    frames->memoryDC = ::CreateCompatibleDC(screen);
    frames->bitmap = ::CreateCompatibleBitmap(screen, static_cast<int>(image->GetWidth()),
                                              static_cast<int>(image->GetHeight()));
    ::ReleaseDC(nullptr, screen);
    frames->previousBitmap = ::SelectObject(frames->memoryDC, frames->bitmap);
    {
        Gdiplus::Graphics graphics(frames->memoryDC);
        graphics.DrawImage(image.get(), 0, 0);
    }
    held = frames;
    return frames;
}

CUILoadingIcon::CUILoadingIcon() = default;
CUILoadingIcon::~CUILoadingIcon() = default;

void CUILoadingIcon::InitWindow() {
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    strip = sharedFrameStrip();
}

void CUILoadingIcon::start() {
    frameIndex = 0;
    showNextFrame();
    ShowWindow(true, false);
}

void CUILoadingIcon::stop() {
    frameIndex = -1;
    handler.removeCallbacks();
    ShowWindow(false, false);
}

void CUILoadingIcon::showNextFrame() {
    if (frameIndex < 0) return;
    if (strip) {
        SIZE size{kFrameSize, kFrameSize};
        POINT source{kFrameSize * frameIndex, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::UpdateLayeredWindow(m_hWnd, nullptr, nullptr, &size, strip->memoryDC, &source, 0, &blend, ULW_ALPHA);
    }
    handler.postDelayed([this] { showNextFrame(); }, kFrameMs);
    frameIndex = (frameIndex + 1) % kFrameCount;
}

LRESULT CUILoadingIcon::TranslateAccelerator(MSG* pMsg) {
    if (::GetKeyState(VK_MENU) & 0x8000) return 0;
    return OWindowImplBase::TranslateAccelerator(pMsg);
}

LRESULT CUILoadingIcon::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    handler.removeCallbacks();
    strip.reset();
    return OWindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}
