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
    HWND window = nullptr;
    HDC windowDC = nullptr;
    HDC memoryDC = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;

    ~FrameStrip() {
        if (memoryDC) {
            ::SelectObject(memoryDC, previousBitmap);
            ::DeleteDC(memoryDC);
        }
        if (bitmap) ::DeleteObject(bitmap);
        if (windowDC) ::ReleaseDC(window, windowDC);
    }
};

CUILoadingIcon::CUILoadingIcon() = default;
CUILoadingIcon::~CUILoadingIcon() = default;

void CUILoadingIcon::InitWindow() {
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    std::unique_ptr<Gdiplus::Image> image = loadFrameStrip();
    if (!image) return;
    auto frames = std::make_unique<FrameStrip>();
    frames->window = m_hWnd;
    frames->windowDC = ::GetDC(m_hWnd);
    frames->memoryDC = ::CreateCompatibleDC(frames->windowDC);
    frames->bitmap = ::CreateCompatibleBitmap(frames->windowDC, static_cast<int>(image->GetWidth()),
                                              static_cast<int>(image->GetHeight()));
    frames->previousBitmap = ::SelectObject(frames->memoryDC, frames->bitmap);
    {
        Gdiplus::Graphics graphics(frames->memoryDC);
        graphics.DrawImage(image.get(), 0, 0);
    }
    strip = std::move(frames);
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
