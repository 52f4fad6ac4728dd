// The chart manager's painting: the two invalidation queues, the layout step before each
// paint, the base pass (kept between paints) and the overlay pass (drawn on every paint).
#include <algorithm>
#include <exception>

#include "chart/CChartArea.h"
#include "core/NamePath.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/CPlotter.h"
#include "chart/CRange.h"
#include "chart/CTimeline.h"
#include "chart/ChartDrawing.h"
#include "chart/ChartLayouts.h"
#include "chart/PaintDamage.h"
#include "core/Exception.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

namespace {

// Draws a frame in two passes from queues of out-of-date panes and areas. resizeFrame() comes
// first: it lays out the areas and timelines and recomputes the ranges that the drawing relies on.
// paintFrame() then takes the frame's entries off the queues and draws their base layers, and the
// overlay methods draw on top, split into layers that stand still and layers that follow the
// pointer. A layer is a plotter found under the area's full name plus a role suffix, drawn in the
// order of these arrays. If a PaintDamage is current, the passes tell it which parts of the
// picture they touch.
const char* const kBaseRoles[] = {".background", ".grid", ".main", ".secondary"};
const char* const kOverlayRoles[] = {".decoration", ".info", ".tool", ".selection"};
const char* const kReducedBaseRoles[] = {".background"};
const char* const kReducedOverlayRoles[] = {".tool", ".selection"};
// The overlay roles that stand still while the pointer moves; ".tool" has parts of both kinds
// when its plotter splits them, else it follows the pointer like ".selection".
bool stillRole(const char* role) { return role[1] == 'd' || role[1] == 'i'; }
// The letter after the dot is enough to tell the overlay roles apart: d, i, t and s. A new role
// needs a letter of its own.
bool toolRole(const char* role) { return role[1] == 't'; }

// Callers pass the prefix with its closing dot, so that "a." matches "a.b" but not "ab.c".
bool beginsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Edges are exclusive: a rectangle ending at 10 and one starting at 10 do not intersect.
bool intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The prefix of a level, or "" for a name without it.
const std::string& levelPrefix(const CChartObject& o, int level) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    return o.levels() > level ? o.getPrefix(level) : kNone;
}

}  // namespace

// Takes a two-part pane name and throws for any other length.
void CChartManager::invalidate(const std::string& pane) {
    const NData::NamePath path(pane);
    if (path.size() != 2) throw OS::Exception();
    const std::string& name = path.getFullName();
    const std::string dotted = name + ".";
    // A queued pane redraws all its areas, so their own entries would only draw them twice.
    // Queueing "f.p" removes "f.p.main" but keeps "f.p2.main".
    dirtyAreas.erase(std::remove_if(dirtyAreas.begin(), dirtyAreas.end(),
                                    [&dotted](const std::string& a) { return beginsWith(a, dotted); }),
                     dirtyAreas.end());
    if (std::find(dirtyPanes.begin(), dirtyPanes.end(), name) == dirtyPanes.end()) dirtyPanes.push_back(name);
}

void CChartManager::invalidateArea(const std::string& area) {
    const NData::NamePath path(area);
    if (path.size() != 3) throw OS::Exception();
    // The counterpart of the removal in invalidate(): an area is not queued while its whole pane
    // is.
    if (std::find(dirtyPanes.begin(), dirtyPanes.end(), path.getPrefix(1)) != dirtyPanes.end()) return;
    const std::string& name = path.getFullName();
    if (std::find(dirtyAreas.begin(), dirtyAreas.end(), name) == dirtyAreas.end()) dirtyAreas.push_back(name);
}

void CChartManager::resizeFrame(const std::string& frame, Gdiplus::Graphics* g, int width, int height, bool force) {
    CChartArea* root = getRootArea(frame);
    if (!root) return;
    if (!pendingSubChartRemovals.empty()) {
        // The list is taken over before the loop, so a removal queued while removeSubChart() runs
        // is kept for the next call and does not disturb the iteration.
        const std::vector<std::string> removals = std::move(pendingSubChartRemovals);
        pendingSubChartRemovals.clear();
        for (const std::string& area : removals) removeSubChart(area);
        // Looked up again, since the pointer from before the removals may no longer be the frame's
        // root.
        root = getRootArea(frame);
        if (!root) return;
    }
    root->measure(g, width, height);
    if (root->layout(0, 0, width, height, force)) {
        registerChartWindow(nullptr, root->getFullName());
        // Areas moved: every part of the picture is out of date.
        if (PaintDamage* damage = currentPaintDamage()) damage->addAll();
    }
    // A frame without a surface still gets its layout, but timelines and ranges wait until it has
    // a size.
    if (width <= 0 || height <= 0) return;
    for (auto& t : timelines) {
        if (levelPrefix(*t.second, 0) != frame) continue;
        // Timelines follow the areas' layout, and the ranges come last because they depend on the
        // bars in the window.
        t.second->layout();
        if (t.second->barCount < 1) refreshDataSource(t.second->getPrefix(1), false);
    }
    const std::string dotted = frame + ".";
    // The names are copied first, so that no iterator into dataSources is held while
    // recomputeRanges() runs.
    std::vector<std::string> panes;
    for (auto& s : dataSources)
        if (beginsWith(s.first, dotted)) panes.push_back(s.first);
    for (const std::string& pane : panes) recomputeRanges(pane);
}

// True only if something is queued for the frame and all of it is panes without a data source.
// With "f.a" lacking a source and "f.b" having one, the answer is false; with an empty queue it is
// false too.
bool CChartManager::onlyPointerQueued(const std::string& frame) const {
    if (!pendingSubChartRemovals.empty()) return false;
    const std::string dotted = frame + ".";
    for (const std::string& a : dirtyAreas)
        if (beginsWith(a, dotted)) return false;
    bool queued = false;
    for (const std::string& p : dirtyPanes)
        if (beginsWith(p, dotted)) {
            if (getDataSource(p)) return false;
            queued = true;
        }
    return queued;
}

// Returns whether base layers were drawn. False means that only panes without a data source were
// queued, so the base picture is as it was.
bool CChartManager::paintFrame(Gdiplus::Graphics* g, const std::string& frame) {
    const std::string dotted = frame + ".";
    bool drew = false;
    std::vector<std::string> areasToDraw;
    // Entries leave the queue before anything is drawn, so an invalidation made during the drawing
    // stays queued for the next paint.
    for (auto it = dirtyAreas.begin(); it != dirtyAreas.end();) {
        if (beginsWith(*it, dotted)) {
            areasToDraw.push_back(*it);
            it = dirtyAreas.erase(it);
        } else {
            ++it;
        }
    }
    bool based = false;
    for (const std::string& name : areasToDraw)
        if (CChartArea* a = getArea(name)) {
            drawBasePass(a, g);
            drew = based = true;
        }
    std::vector<std::string> panesToDraw;
    for (auto it = dirtyPanes.begin(); it != dirtyPanes.end();) {
        if (beginsWith(*it, dotted)) {
            panesToDraw.push_back(*it);
            it = dirtyPanes.erase(it);
            // Set even for a pane without a data source, which keeps such a paint from falling
            // through to the redraw of every pane below.
            drew = true;
        } else {
            ++it;
        }
    }
    for (const std::string& pane : panesToDraw)
        if (getDataSource(pane)) {
            drawPane(pane, g);
            based = true;
        }
    if (drew) return based;
    // A paint without invalidations redraws every pane of the frame.
    std::vector<std::string> all;
    for (auto& s : dataSources)
        if (beginsWith(s.first, dotted)) all.push_back(s.first);
    for (const std::string& pane : all) drawPane(pane, g);
    return true;
}

void CChartManager::drawPane(const std::string& pane, Gdiplus::Graphics* g) {
    std::vector<CChartArea*> toDraw;
    for (auto& a : areas)
        if (!a.second->isInstanceOf(CChartAreaGroup::classId) && levelPrefix(*a.second, 1) == pane)
            toDraw.push_back(a.second.get());
    for (CChartArea* a : toDraw) drawBasePass(a, g);
    // The flags are cleared only after the base pass of every area in the pane, so all its
    // plotters see the same state.
    for (auto& r : ranges)
        if (levelPrefix(*r.second, 1) == pane) r.second->changed = false;
    if (CTimeline* t = getTimeline(pane)) t->changed = false;
}

void CChartManager::drawBasePass(CChartArea* area, Gdiplus::Graphics* g) {
    if (!area || !g) return;
    CDataSource* source = area->levels() >= 2 ? getDataSource(area->getPrefix(1)) : nullptr;
    // The same test as showsAllOverlays(); the two must stay in step, or an area would get full
    // overlays over a bare background or the reverse.
    const bool full = area->visible && area->width() >= area->minWidth && area->height() >= area->minHeight && source &&
                      source->getSize() > 0;
    // Every base layer draws over what its background just filled (anything else would draw
    // over its own old picture): a background that says what it filled bounds the pass.
    const std::string backgroundKey = area->getFullName() + kBaseRoles[0];
    const CPlotter* background = getPlotter(backgroundKey);
    if (PaintDamage* damage = currentPaintDamage())
        if (!background || !background->reportsDrawnAreas())
            damage->add(area->rect.left - area->border, area->rect.top - area->border, area->rect.right + area->border,
                        area->rect.bottom + area->border);
    if (full) {
        // The count must match the array's length, since drawRoles() sees only a pointer.
        drawRoles(area, g, kBaseRoles, 4);
        area->changed = false;
    } else {
        // Only the background: the area stays changed, so that its first full pass draws
        // everything again even when the data comes back with the range it had. An area whose
        // data cannot come says so on it.
        drawRoles(area, g, kReducedBaseRoles, 1);
        if (area->isInstanceOf(CDataViewArea::classId)) static_cast<CDataViewArea*>(area)->drawNotice(g);
    }
}

bool CChartManager::showsAllOverlays(CChartArea* area) {
    CDataSource* source = area->levels() >= 2 ? getDataSource(area->getPrefix(1)) : nullptr;
    return area->visible && area->width() >= area->minWidth && area->height() >= area->minHeight && source &&
           source->getSize() > 0;
}

// Draws all the overlays of one area at once, without the split into still and following layers.
void CChartManager::drawOverlayPass(CChartArea* area, Gdiplus::Graphics* g) {
    if (!area || !g) return;
    if (showsAllOverlays(area))
        drawRoles(area, g, kOverlayRoles, 4, true);
    else
        drawRoles(area, g, kReducedOverlayRoles, 2, true);
}

void CChartManager::drawOverlayLayer(CChartArea* area, Gdiplus::Graphics* g, OverlayLayer layer, const RECT* rows) {
    if (!area || !g) return;
    const bool all = showsAllOverlays(area);
    const char* const* roles = all ? kOverlayRoles : kReducedOverlayRoles;
    const int count = all ? 4 : 2;
    PaintDamage* damage = currentPaintDamage();
    const std::string& name = area->getFullName();
    std::string key;
    // The longest role suffix has 11 characters, so the key is built for each role without
    // allocating again.
    key.reserve(name.size() + 16);
    const bool still = layer == OverlayLayer::Still;
    for (int i = 0; i < count; ++i) {
        const char* role = roles[i];
        const bool split = toolRole(role);
        // The tool role passes for both layers, and the choice of part below decides what is drawn
        // of it.
        if (!split && stillRole(role) != still) continue;
        key.assign(name);
        key += role;
        CPlotter* plotter = getPlotter(key);
        if (!plotter) continue;
        void (CPlotter::*part)(Gdiplus::Graphics*) = &CPlotter::draw;
        // A tool plotter that splits draws one part in each layer. One that does not is skipped in
        // the still layer and drawn whole in the following one, so it is never drawn twice.
        if (split && plotter->splitsOverlay())
            part = still ? &CPlotter::drawStill : &CPlotter::drawFollowing;
        else if (split && still)
            continue;
        if (!still) {
            // A plotter that does not report its own areas is taken to touch the whole area.
            if (damage && !plotter->reportsDrawnAreas()) damage->add(area->rect);
            // A failure ends the area's layer here: the roles after it are not drawn, while other
            // areas go on.
            if (!drawPlotter(area, g, *plotter, key, part)) return;
            continue;
        }
        // Some rows only: a still overlay that drew elsewhere draws the same now; a legend
        // that shows another bar draws inside its area's rows.
        if (rows && !intersects(plotter->stillBounds, *rows) && !(role[1] == 'i' && intersects(area->rect, *rows)))
            continue;
        if (!damage) {
            if (!drawPlotter(area, g, *plotter, key, part)) return;
            continue;
        }
        bool drawn = true;
        {
            // The tap is limited to this scope so that each plotter gathers its own bounds, and it
            // stands before the add below so that a plotter that does not report gets the whole
            // area as its bounds. A later call with `rows` tests these bounds.
            PaintDamage::BoundsTap tap(&plotter->stillBounds);
            if (!plotter->reportsDrawnAreas()) damage->add(area->rect);
            drawn = drawPlotter(area, g, *plotter, key, part);
        }
        if (!drawn) return;
    }
}

void CChartManager::drawPlotters(CChartArea* area, Gdiplus::Graphics* g, const char* const* roles, int count) {
    drawRoles(area, g, roles, count);
}

void CChartManager::drawRoles(CChartArea* area, Gdiplus::Graphics* g, const char* const* roles, int count, bool overlay) {
    // The base pass has already reported its damage in drawBasePass(), so only overlays report
    // here.
    PaintDamage* damage = overlay ? currentPaintDamage() : nullptr;
    const std::string& name = area->getFullName();
    std::string key;
    key.reserve(name.size() + 16);
    for (int i = 0; i < count; ++i) {
        key.assign(name);
        key += roles[i];
        CPlotter* plotter = getPlotter(key);
        if (!plotter) continue;
        if (damage && !plotter->reportsDrawnAreas()) damage->add(area->rect);
        if (!drawPlotter(area, g, *plotter, key, &CPlotter::draw)) return;
    }
}

// Keeps a plotter's exception from ending the whole paint; false tells the caller to stop with
// this area.
bool CChartManager::drawPlotter(CChartArea* area, Gdiplus::Graphics* g, CPlotter& plotter, const std::string& key,
                                void (CPlotter::*part)(Gdiplus::Graphics*)) {
    try {
        (plotter.*part)(g);
        return true;
    } catch (const std::exception& e) {
        // The plotter may have drawn something before it failed without reporting it, so the whole
        // area counts as touched.
        if (PaintDamage* damage = currentPaintDamage()) damage->add(area->rect);
        // A clip the plotter set before it threw would otherwise cut off whatever is drawn next on
        // the same graphics.
        g->ResetClip();
        reportChartProblemOnce("the area " + area->getFullName() + " is not drawn (" + key + ": " + e.what() + ")");
    } catch (...) {
        if (PaintDamage* damage = currentPaintDamage()) damage->add(area->rect);
        g->ResetClip();
        reportChartProblemOnce("the area " + area->getFullName() + " is not drawn (" + key + " failed)");
    }
    return false;
}

// The still layers come first, so that what follows the pointer lies on top of them.
void CChartManager::drawFrameOverlays(const std::string& frame, Gdiplus::Graphics* g) {
    drawFrameStillOverlays(frame, g);
    drawFrameFollowingOverlays(frame, g);
}

void CChartManager::drawFrameStillOverlays(const std::string& frame, Gdiplus::Graphics* g, const RECT* rows) {
    std::vector<CChartArea*> groups, others;
    for (auto& a : areas) {
        if (levelPrefix(*a.second, 0) != frame) continue;
        (a.second->isInstanceOf(CChartAreaGroup::classId) ? groups : others).push_back(a.second.get());
    }
    // Separators are drawn before the areas' overlays, which may lie over them, and regardless of
    // `rows`.
    for (CChartArea* a : groups) {
        try {
            static_cast<CChartAreaGroup*>(a)->drawDecorations(g);
        } catch (const std::exception& e) {
            reportChartProblemOnce("the separators of " + a->getFullName() + " are not drawn (" + e.what() + ")");
        }
    }
    for (CChartArea* a : others) drawOverlayLayer(a, g, OverlayLayer::Still, rows);
}

// The pointers are borrowed from `areas` and hold only as long as the areas stay there.
std::vector<CChartArea*> CChartManager::getFrameAreas(const std::string& frame) const {
    std::vector<CChartArea*> out;
    for (auto& a : areas)
        if (levelPrefix(*a.second, 0) == frame) out.push_back(a.second.get());
    return out;
}

void CChartManager::drawFrameFollowingOverlays(const std::string& frame, Gdiplus::Graphics* g) {
    for (auto& a : areas)
        if (levelPrefix(*a.second, 0) == frame && !a.second->isInstanceOf(CChartAreaGroup::classId))
            drawOverlayLayer(a.second.get(), g, OverlayLayer::Following);
}

// Asks the still plotters whether their picture changed. True means that the whole still layer is
// out of date; with false, `rows` holds the rectangles to redraw. After true the list may be only
// partly filled, since the walk stops at once.
bool CChartManager::stillOverlaysChanged(const std::string& frame, Gdiplus::Graphics* g, std::vector<RECT>* rows) {
    for (auto& a : areas) {
        CChartArea* area = a.second.get();
        if (levelPrefix(*area, 0) != frame || area->isInstanceOf(CChartAreaGroup::classId)) continue;
        const bool all = showsAllOverlays(area);
        const std::string& name = area->getFullName();
        for (const char* role : {".decoration", ".info", ".tool"}) {
            // An area reduced to its background shows no decoration or info, so only its tools are
            // asked, as in drawOverlayLayer().
            if (!all && !toolRole(role)) continue;
            CPlotter* plotter = getPlotter(name + role);
            // A tool plotter that does not split belongs to the following layer and cannot change
            // the still one.
            if (!plotter || (toolRole(role) && !plotter->splitsOverlay())) continue;
            RECT r{0, 0, 0, 0};
            // Starts as the widest answer, so that a plotter that throws before giving one counts
            // as changed anywhere.
            CPlotter::StillChange change = CPlotter::StillChange::Anywhere;
            // A plotter that fails here is drawn whole (and its failure said) by the paint.
            try {
                change = plotter->stillChange(g, &r);
            } catch (...) {
            }
            switch (change) {
                case CPlotter::StillChange::None: break;
                case CPlotter::StillChange::Rows:
                    if (rows) rows->push_back(r);
                    break;
                case CPlotter::StillChange::Anywhere: return true;
            }
        }
    }
    return false;
}

}  // namespace Chart
}  // namespace Velmor
