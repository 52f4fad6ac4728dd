#include "chart/FramePicture.h"

#include "chart/CChartManager.h"
#include "chart/ChartDrawing.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

struct FramePicture::Buffer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    std::unique_ptr<Gdiplus::Graphics> graphics;

    ~Buffer() {
        release();
        if (dc) ::DeleteDC(dc);
    }
    void release() {
        graphics.reset();
        if (dc && previous) ::SelectObject(dc, previous);
        previous = nullptr;
        if (bitmap) ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
    // A picture of the size, opaque black, with the chart's drawing modes. (Made as a bitmap
    // of the context filled black at once: a GDI+ bitmap to copy it from would cost the size
    // again in memory and two more passes over it, on every size of the window.)
    bool make(HDC compatible, int w, int h) {
        release();
        if (!dc) dc = ::CreateCompatibleDC(compatible);
        if (!dc || w <= 0 || h <= 0) return false;
        bitmap = ::CreateCompatibleBitmap(compatible, w, h);
        if (!bitmap) return false;
        previous = ::SelectObject(dc, bitmap);
        graphics = std::make_unique<Gdiplus::Graphics>(dc);
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
        graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
        graphics->Clear(Gdiplus::Color(0xFF000000));
        return true;
    }
    bool ready() const { return graphics != nullptr; }
};

FramePicture::FramePicture()
    : base_(std::make_unique<Buffer>()), still_(std::make_unique<Buffer>()), overlay_(std::make_unique<Buffer>()) {}

FramePicture::~FramePicture() = default;

bool FramePicture::make(HDC compatible, int width, int height) {
    width_ = height_ = 0;
    fresh_ = true;
    stillStale_ = true;
    compatible_ = compatible;
    // The still picture comes when a pointer move first needs it.
    still_->release();
    if (!base_->make(compatible, width, height) || !overlay_->make(compatible, width, height)) {
        reportChartProblemOnce("the chart picture of " + std::to_string(width) + " x " + std::to_string(height) +
                               " could not be made: the chart is not drawn");
        base_->release();
        overlay_->release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void FramePicture::release() {
    base_ = std::make_unique<Buffer>();
    still_ = std::make_unique<Buffer>();
    overlay_ = std::make_unique<Buffer>();
    width_ = height_ = 0;
    fresh_ = true;
    stillStale_ = true;
}

bool FramePicture::ready() const { return base_->ready() && overlay_->ready(); }

Gdiplus::Graphics* FramePicture::baseGraphics() const { return base_->graphics.get(); }

HDC FramePicture::baseDC() const { return base_->dc; }

HDC FramePicture::stillDC() const { return still_->dc; }

HDC FramePicture::overlayDC() const { return overlay_->dc; }

void FramePicture::copy(HDC to, HDC from, const PaintDamage& parts, int width, int height) {
    if (parts.isAll()) {
        ::BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
        return;
    }
    for (const RECT& r : parts.rects())
        ::BitBlt(to, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                 static_cast<int>(r.bottom - r.top), from, static_cast<int>(r.left), static_cast<int>(r.top), SRCCOPY);
}

void FramePicture::paint(const std::string& frame) {
    if (!ready()) return;
    CChartManager* m = CChartManager::getInstance();
    drawnBase_.reset(width_, height_);
    restoreShown_.reset(width_, height_);
    changed_.reset(width_, height_);
    bool based = false;
    {
        PaintDamage::Recording recording(&drawnBase_);
        // After a pointer move alone nothing the layout step reads has changed (data, the
        // bars shown and sub-charts come with invalidations of their own): it is skipped.
        if (fresh_ || !m->onlyPointerQueued(frame)) m->resizeFrame(frame, base_->graphics.get(), width_, height_, false);
        based = m->paintFrame(base_->graphics.get(), frame);
    }
    rows_.clear();
    if (fresh_ || based || !drawnBase_.empty() || !haveStill() ||
        m->stillOverlaysChanged(frame, still_->graphics.get(), &rows_)) {
        paintAll(frame);
    } else {
        if (stillStale_)
            rebuildStill(frame);
        else if (!rows_.empty())
            paintStillRows(frame, rows_);
        for (const RECT& r : rows_) restoreShown_.add(r);
        paintFollowing(frame);
    }
    fresh_ = false;
}

bool FramePicture::haveStill() {
    if (still_->ready()) return true;
    if (still_->make(compatible_, width_, height_)) return true;
    // Without it every paint draws the shown picture alone.
    reportChartProblemOnce("the chart's second picture of " + std::to_string(width_) + " x " + std::to_string(height_) +
                           " could not be made: every pointer move draws the whole chart");
    return false;
}

void FramePicture::paintAll(const std::string& frame) {
    // The still overlays' picture equals the base outside what they drew last: putting back
    // those parts and the base layers just drawn makes it equal the base everywhere.
    restoreStill_.reset(width_, height_);
    drawnStill_.reset(width_, height_);
    if (fresh_) {
        restoreStill_.addAll();
    } else {
        restoreStill_.addFrom(lastStill_);
        restoreStill_.addFrom(drawnBase_);
    }
    CChartManager* m = CChartManager::getInstance();
    if (!restoreStill_.isAll() && !stillStale_) {
        copy(still_->dc, base_->dc, restoreStill_, width_, height_);
        {
            PaintDamage::Recording recording(&drawnStill_);
            m->drawFrameStillOverlays(frame, still_->graphics.get());
        }
        restoreShown_.addFrom(restoreStill_);
        restoreShown_.addFrom(drawnStill_);
        lastStill_ = drawnStill_;
        paintFollowing(frame);
        return;
    }
    // A paint that changes (nearly) everything draws every overlay over the base in the shown
    // picture alone; the still picture is made again from the base when a pointer move needs
    // it (one copy of the frame instead of two on every such paint).
    drawnFollowing_.reset(width_, height_);
    restoreShown_.addFrom(restoreStill_);
    restoreShown_.addFrom(lastFollowing_);
    copy(overlay_->dc, base_->dc, restoreShown_, width_, height_);
    {
        PaintDamage::Recording recording(&drawnStill_);
        m->drawFrameStillOverlays(frame, overlay_->graphics.get());
    }
    {
        PaintDamage::Recording recording(&drawnFollowing_);
        m->drawFrameFollowingOverlays(frame, overlay_->graphics.get());
    }
    changed_.addFrom(restoreShown_);
    changed_.addFrom(drawnStill_);
    changed_.addFrom(drawnFollowing_);
    lastStill_ = drawnStill_;
    lastFollowing_ = drawnFollowing_;
    stillStale_ = true;
}

void FramePicture::rebuildStill(const std::string& frame) {
    // The still overlays as they are now (the legends' rows in the shown picture are put
    // right with the others' parts that follow the pointer).
    copy(still_->dc, base_->dc, PaintDamage::everything(width_, height_), width_, height_);
    drawnStill_.reset(width_, height_);
    {
        PaintDamage::Recording recording(&drawnStill_);
        CChartManager::getInstance()->drawFrameStillOverlays(frame, still_->graphics.get());
    }
    lastStill_ = drawnStill_;
    stillStale_ = false;
}

void FramePicture::paintStillRows(const std::string& frame, const std::vector<RECT>& rows) {
    CChartManager* m = CChartManager::getInstance();
    Gdiplus::Graphics* g = still_->graphics.get();
    // The overlays say where they draw (each keeps the box for the next rows).
    PaintDamage drawn;
    drawn.reset(width_, height_);
    PaintDamage::Recording recording(&drawn);
    for (const RECT& r : rows) {
        PaintDamage part;
        part.reset(width_, height_);
        part.add(r);
        if (part.empty()) continue;
        const RECT& in = part.rects().front();
        // The rows from the base up, every still overlay clipped to them: the legends and
        // the tools over them keep their order.
        copy(still_->dc, base_->dc, part, width_, height_);
        const Gdiplus::Rect clip(static_cast<int>(in.left), static_cast<int>(in.top), static_cast<int>(in.right - in.left),
                                 static_cast<int>(in.bottom - in.top));
        g->setDeviceClip(&clip);
        m->drawFrameStillOverlays(frame, g, &in);
        g->setDeviceClip(nullptr);
        lastStill_.add(in);
    }
}

void FramePicture::paintFollowing(const std::string& frame) {
    drawnFollowing_.reset(width_, height_);
    restoreShown_.addFrom(lastFollowing_);
    copy(overlay_->dc, still_->dc, restoreShown_, width_, height_);
    {
        PaintDamage::Recording recording(&drawnFollowing_);
        CChartManager::getInstance()->drawFrameFollowingOverlays(frame, overlay_->graphics.get());
    }
    changed_.addFrom(restoreShown_);
    changed_.addFrom(drawnFollowing_);
    lastFollowing_ = drawnFollowing_;
}

void FramePicture::present(HDC target) const {
    if (target && ready()) copy(target, overlay_->dc, changed_, width_, height_);
}

}  // namespace Chart
}  // namespace Velmor
