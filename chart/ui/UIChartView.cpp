/*
 * Shows a frame's charts in a child window and passes its input to the chart manager. InitWindow
 * subscribes to the data, coin, layout and settings signals; their handlers mark the frame's panes
 * invalid and ask for a repaint, or go through applyLayout, which builds the panes or switches
 * their series. Drawing happens only in paint, from a FramePicture that must match the client
 * size. Work that may throw runs inside guarded, and OnDestroy ends the subscriptions before
 * OnFinalMessage deletes the object.
 */
#include "chart/ui/UIChartView.h"

#include <exception>

#include "chart/CChartManager.h"
#include "chart/ChartDrawing.h"
#include "chart/FramePicture.h"
#include "chart/TemplateConfigRegistry.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "model/FrameManager.h"
#include "model/MarketFeeds.h"
#include "model/OHLCDataMap.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistoryManager.h"
#include "platform/gdiplus/gdiplus.h"
#include "store/PropertyManager.h"

using Velmor::Chart::CChartManager;
using Velmor::Chart::reportChartProblemOnce;

UIChartView::UIChartView(const std::string& frame) : FrameNamedObject(frame) {}

UIChartView::~UIChartView() = default;

template <typename F>
void UIChartView::guarded(const char* what, F&& f) {
    // Nothing thrown by f gets out to the signal or the window procedure that called. The rest of
    // f is skipped, so code that must run in spite of a failure, such as EndPaint in paint, stays
    // outside.
    try {
        f();
    } catch (const std::exception& e) {
        reportChartProblemOnce(std::string("the chart of ") + getName() + " stopped " + what + " (" + e.what() + ")");
    } catch (...) {
        reportChartProblemOnce(std::string("the chart of ") + getName() + " stopped " + what);
    }
}

// The frame's layout: the active layout of its template slot.
int UIChartView::frameLayoutType() const {
    Velmor::Chart::TemplateSlot* slot = Velmor::Chart::TemplateConfigRegistry::getInstance()->getSlot(getFrameIndex());
    // Without a slot the answer is -1, at which applyLayout returns without doing anything.
    return slot ? slot->activeLayout : -1;
}

void UIChartView::InitWindow() {
    windowDC = ::GetDC(m_hWnd);
    picture = std::make_unique<Velmor::Chart::FramePicture>();
    // Lets TranslateAccelerator see the window's messages before they are dispatched; OnDestroy
    // takes it out again, as the paint manager holds a plain pointer.
    m_PaintManager.AddTranslateAccelerator(this);
    // One guarded block: if the frame is unknown, getFrame throws and the subscriptions after it,
    // as well as the first layout, are left out. The handlers capture this, so their subscriptions
    // are held in members and must end before the object does.
    guarded("starting", [this] {
        Velmor::NData::OHLCDataMap* kLines = Velmor::NData::OHLCDataMap::getInstance();
        seriesUpdated_ = kLines->groupUpdated.subscribe([this](Velmor::NData::OHLCDataMap&, const std::string&) {
            guarded("following its bars", [this] {
                CChartManager* m = CChartManager::getInstance();
                // The updated group is not looked at: the four bar panes are marked whichever
                // series changed.
                for (const char* k : {".k0", ".k1", ".k2", ".k3"}) m->invalidate(frameName() + k);
                repaint();
            });
        });
        std::shared_ptr<Velmor::NData::Frame> frame = Velmor::NData::FrameManager::getInstance()->getFrame(frameName());
        // Not forced, so with an unchanged layout a new coin only switches the series of the
        // existing panes.
        coinChanged_ = frame->coinChanged.subscribe(
            [this](Velmor::NData::Frame&) { guarded("following its coin", [this] { applyLayout(frameLayoutType(), false); }); });
        layoutChanged_ = frame->chartLayoutChanged.subscribe([this](Velmor::NData::Frame&, bool force) {
            guarded("changing its layout", [this, force] { applyLayout(frameLayoutType(), force); });
        });
        // The frame's coin is read at each call, so the trade and book subscriptions stay right
        // after the coin changes. A key of fewer than two parts never matches.
        auto sameCoin = [this](const std::string& key) {
            std::shared_ptr<Velmor::NData::Frame> f = Velmor::NData::FrameManager::getInstance()->getFrame(frameName());
            const Velmor::NData::NamePath path(key);
            return path.size() >= 2 && path.getPrefix(1) == f->getCoinKey();
        };
        tradesUpdated_ = Velmor::NData::TradeHistoryManager::getInstance()->listeners.subscribe(
            [this, sameCoin](const std::string& key) {
                guarded("following its trades", [&] {
                    // Asked inside guarded, because sameCoin looks up the frame and that can
                    // throw.
                    if (!sameCoin(key)) return;
                    CChartManager::getInstance()->invalidate(frameName() + ".trade");
                    repaint();
                });
            });
        booksUpdated_ = Velmor::NData::OrderBookManager::getInstance()->listeners.subscribe(
            [this, sameCoin](const std::string& key) {
                guarded("following its order book", [&] {
                    if (!sameCoin(key)) return;
                    CChartManager::getInstance()->invalidate(frameName() + ".order");
                    repaint();
                });
            });
        // A feed that failed, or came back, changes what a pane without data says.
        feedsChanged_ = Velmor::NData::MarketFeeds::instance().changed.subscribe([this] {
            guarded("following its feeds", [this] {
                CChartManager* m = CChartManager::getInstance();
                for (const char* p : {".k0", ".k1", ".k2", ".k3", ".order", ".trade"}) m->invalidate(frameName() + p);
                repaint();
            });
        });
        settingsChanged_ = Velmor::NData::PropertyManager::getInstance()->changeListeners.subscribe([this](int code) {
            guarded("following the display settings", [this, code] {
                // Other codes are ignored, and so are coins that are not found or whose kind is
                // not 1. Only the order and trade panes are marked; the bar panes keep their
                // picture.
                if (code != 0 && code != 1) return;
                std::shared_ptr<Velmor::NData::Frame> f =
                    Velmor::NData::FrameManager::getInstance()->getFrame(frameName());
                std::shared_ptr<Velmor::NData::Coin> coin = Velmor::NData::CoinList::getInstance()->find(f->getCoinKey());
                if (!coin || coin->kind != 1) return;
                CChartManager::getInstance()->invalidate(frameName() + ".order");
                CChartManager::getInstance()->invalidate(frameName() + ".trade");
                repaint();
            });
        });
        // Comes last, when the subscriptions are in place, and gives the view its first panes if
        // the frame already has a coin.
        applyLayout(frameLayoutType(), false);
    });
}

// The common path for the first layout, a new coin and a new layout. It returns early, leaving the
// panes as they are, for a negative layout, a frame without a coin or a layout without a
// configuration. A frame that gets its coin later comes back here through coinChanged.
void UIChartView::applyLayout(int layoutType, bool force) {
    if (layoutType < 0) return;
    std::shared_ptr<Velmor::NData::Frame> frame = Velmor::NData::FrameManager::getInstance()->getFrame(frameName());
    const std::string coin = frame->getCoinKey();
    if (coin.empty()) return;
    CChartManager* m = CChartManager::getInstance();
    const std::string f = frameName();
    m->setHostWindow(f, this);
    Velmor::Chart::TemplateConfigRegistry* registry = Velmor::Chart::TemplateConfigRegistry::getInstance();
    const int slot = getFrameIndex();
    registry->setActiveLayout(slot, layoutType);
    Velmor::Chart::CTemplateConfig* config = registry->getConfig(slot, layoutType);
    if (!config) return;
    Velmor::Chart::FrameLayoutKeys keys;
    keys.frame = f;
    // Stops at the shorter of the two lists, so a pane without a period is left out. For frame
    // "f", coin "c" and pane "k0", the pane key is "f.k0" and the series key is "c" followed
    // directly by the period text.
    for (size_t i = 0; i < config->panes.size() && i < config->periods.size(); ++i)
        keys.panes.emplace_back(f + "." + config->panes[i], coin + config->periods[i]);
    keys.orderPane = f + ".order";
    keys.orderKey = coin + ".orderBook";
    keys.tradePane = f + ".trade";
    keys.tradeKey = coin + ".tradeHistory";
    // Panes are built again only for another layout number or when forced, as the panel does for
    // its side panes. Otherwise the panes stay and only their series keys change.
    if (layoutType != lastLayoutType || force) {
        lastLayoutType = layoutType;
        m->buildLayout(layoutType, keys);
    } else {
        for (const auto& pane : keys.panes) m->switchSeries(pane.first, pane.second);
        m->switchSeries(keys.orderPane, keys.orderKey);
        m->switchSeries(keys.tradePane, keys.tradeKey);
    }
    // Marking comes before the repaint request: paint copies only what changed, so an unmarked
    // pane could keep its old picture.
    invalidatePanes();
    repaint();
}

void UIChartView::invalidatePanes() {
    CChartManager* m = CChartManager::getInstance();
    const std::string f = frameName();
    for (const char* k : {".k0", ".k1", ".k2", ".k3", ".order", ".trade"}) m->invalidate(f + k);
}

void UIChartView::repaint() {
    // Only asks for a WM_PAINT, so several calls in a row can end in one painting. The erase it
    // requests draws nothing, since WM_ERASEBKGND is answered as done.
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool UIChartView::makePicture(int width, int height) {
    // A view made at 0 x 0 (as the chart panel makes it) has no picture to draw on until
    // its first real size; the window's own context goes with its size, so it is taken again
    // for every size.
    if (windowDC && m_hWnd) ::ReleaseDC(m_hWnd, windowDC);
    windowDC = m_hWnd ? ::GetDC(m_hWnd) : nullptr;
    // False when there is no picture object, no window context or the picture cannot be made;
    // callers must then not draw.
    return picture && windowDC && picture->make(windowDC, width, height);
}

LRESULT UIChartView::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    guarded("sizing", [&] {
        // A view nobody sees (the main window laid out while it is still being built, say)
        // lays its frame out with the picture it has, which measures text as well as any:
        // the pictures of its size are made at its first paint. Pictures of sizes that are
        // never shown cost a stage of the start-up each.
        const bool hidden = !::IsWindowVisible(m_hWnd) && picture && picture->ready();
        // A hidden view skips makePicture and measures with the picture of its earlier size; paint
        // later sees that the sizes differ and makes the right one. If no picture can be made, the
        // frame is not resized, as there are no graphics to measure with.
        if (hidden || makePicture(width, height))
            CChartManager::getInstance()->resizeFrame(frameName(), picture->baseGraphics(), width, height, true);
        invalidatePanes();
        repaint();
    });
    bHandled = TRUE;
    return 0;
}

void UIChartView::paint() {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    // BeginPaint and EndPaint stand outside guarded, so they stay paired when drawing throws.
    // Without BeginPaint the update region would remain and Windows would keep sending WM_PAINT.
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    guarded("painting", [&] {
        // Catches what OnSize left undone: a view sized to 800 x 600 while hidden still has its
        // earlier picture here and gets the new one now.
        if (!picture || !picture->ready() || picture->width() != w || picture->height() != h) makePicture(w, h);
        if (!picture || !picture->ready()) return;
        // Only what changed is copied between the pictures and to the window.
        picture->paint(frameName());
        picture->present(ps.hdc ? ps.hdc : windowDC);
    });
    ::EndPaint(m_hWnd, &ps);
}

LRESULT UIChartView::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    switch (uMsg) {
        case WM_PAINT:
            paint();
            bHandled = TRUE;
            return 0;
        case WM_ERASEBKGND:
            bHandled = TRUE;
            // Nonzero tells Windows that the background is done, which avoids a flash before the
            // picture is copied over the whole window.
            return 1;
        case WM_MOVE:
            guarded("moving", [this] {
                invalidatePanes();
                repaint();
            });
            bHandled = TRUE;
            return 0;
        case WM_SHOWWINDOW:
            // A zero wParam means the window is being hidden, so the frame's loading state is
            // ended. The message still goes on to the default handling.
            if (!wParam) guarded("hiding", [this] { CChartManager::getInstance()->setLoading(frameName(), false); });
            break;
        default: break;
    }
    bHandled = FALSE;
    return 0;
}

LRESULT UIChartView::TranslateAccelerator(MSG* msg) {
    // An answer of 0 means the message is used up, 1 lets it go on to normal handling. Messages
    // for other windows are left alone.
    if (!msg || msg->hwnd != m_hWnd) return 1;
    LRESULT answer = 1;
    guarded("handling input", [&] {
        CChartManager* m = CChartManager::getInstance();
        const std::string f = frameName();
        // The cast through short keeps the sign: a captured mouse left of the window can give
        // 0xFFFB, which is -5 and not 65531.
        const int x = static_cast<short>(LOWORD(msg->lParam)), y = static_cast<short>(HIWORD(msg->lParam));
        const bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
        switch (msg->message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                switch (msg->wParam) {
                    case VK_MENU: case '1': case '2': case '3': case '4': case '5': case VK_F10:
                        // These keys are used up with or without Alt, but repaint only without it.
                        // F10 would otherwise reach the default handling, which activates the
                        // window menu.
                        if (!alt) repaint();
                        answer = 0;
                        break;
                    case VK_END: m->moveCursorToLastVisible(); repaint(); answer = 0; break;
                    case VK_HOME: m->moveCursorToFirstVisible(); repaint(); answer = 0; break;
                    case VK_LEFT: m->moveCursorLeft(); repaint(); answer = 0; break;
                    case VK_RIGHT: m->moveCursorRight(); repaint(); answer = 0; break;
                    case VK_UP: m->zoom(+1); repaint(); answer = 0; break;
                    case VK_DOWN: m->zoom(-1); repaint(); answer = 0; break;
                    case VK_DELETE: m->deleteSelectedTool(); answer = 0; break;
                    case VK_ESCAPE:
                        // Esc ends a drawing tool's placement; otherwise it is not the chart's.
                        if (m->cancelToolPlacement()) {
                            repaint();
                            answer = 0;
                        }
                        break;
                    default: break;
                }
                break;
            case WM_MOUSEMOVE:
                if (m->onMouseMove(f, x, y)) {
                    m->registerChartWindow(nullptr, f);
                    // Windows sends WM_MOUSELEAVE only when asked, and one request serves one
                    // leaving. The flag avoids asking again on each move until the leave clears
                    // it.
                    if (!trackingMouse) {
                        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 10};
                        ::TrackMouseEvent(&track);
                        trackingMouse = true;
                    }
                    if (!(msg->wParam & MK_LBUTTON)) m->invalidate(f + ".none");
                    repaint();
                }
                break;
            case WM_LBUTTONDOWN:
                m->onMouseDown(f, x, y);
                repaint();
                // Runs the move again at the same point after the press, as for the release below;
                // its answer decides whether the message is used up.
                if (m->onMouseMove(f, x, y)) answer = 0;
                break;
            case WM_LBUTTONUP:
                m->onMouseUp(f, x, y);
                repaint();
                if (m->onMouseMove(f, x, y)) answer = 0;
                break;
            case WM_LBUTTONDBLCLK: m->onDoubleClick(f, x, y); repaint(); answer = 0; break;
            case WM_RBUTTONUP: {
                std::string area;
                // The area's name is not needed, only whether the point lies in one. A right click
                // elsewhere deletes nothing but is used up too.
                if (m->getDataAreaAt(f, x, y, area)) m->deleteSelectedTool();
                answer = 0;
                break;
            }
            case WM_MOUSEWHEEL:
                // The high word is signed: 120 zooms by +1 and 0xFF88, which is -120, by -1. The
                // size of the turn does not count, so 240 is also one step.
                m->zoom(static_cast<short>(HIWORD(msg->wParam)) > 0 ? +1 : -1);
                repaint();
                answer = 0;
                break;
            case WM_MOUSELEAVE:
                trackingMouse = false;
                m->onMouseLeave(f, x, y);
                repaint();
                break;
            default: break;
        }
    });
    return answer;
}

LRESULT UIChartView::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The picture goes before the window context it was made from, and the context while the
    // window handle still exists.
    picture.reset();
    if (windowDC) ::ReleaseDC(m_hWnd, windowDC);
    windowDC = nullptr;
    guarded("closing", [this] {
        // With no chart manager left there is nothing to remove. Otherwise the frame's objects go
        // first, then the host entry that points to this view.
        if (CChartManager* m = CChartManager::peekInstance()) {
            m->removeObjectsUnder(frameName(), true);
            m->removeHostWindow(frameName());
        }
    });
    // These stand outside guarded and run even if the removal above failed; a subscription left
    // alive would call into a deleted view.
    seriesUpdated_.reset();
    coinChanged_.reset();
    layoutChanged_.reset();
    tradesUpdated_.reset();
    booksUpdated_.reset();
    settingsChanged_.reset();
    feedsChanged_.reset();
    m_PaintManager.RemoveTranslateAccelerator(this);
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void UIChartView::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The view must have been made with `new`, as UIChartPanel does. The base class call comes
    // first because no member may be used after this.
    delete this;
}
