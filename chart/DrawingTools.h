#pragma once
// The fourteen drawing tools, by the running mode that places them (3 and 7 place the same
// straight line): each knows when the pointer touches its figure and makes its plotter.
//
//   4 Fibonacci retracement   5 Fibonacci fans      6 segment            7 straight line
//   8 arrow                   9 ray                10 horizontal line   11 horizontal ray
//  12 horizontal segment     13 vertical line      14 price line        15 two parallel lines
//  16 two parallel rays      17 three parallel lines
//
// The one-point tools (horizontal line, vertical line, price line) keep two anchors that
// always stand together; only anchor 0 is drawn and tested. The horizontal ray and segment
// keep both anchors on one price.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "chart/CToolObject.h"

namespace Velmor {
namespace Chart {

// The tool a running mode places, named after the pane; null for the pointer modes.
std::unique_ptr<CToolObject> makeToolForMode(int mode, const std::string& paneName, const ToolPaneGeometry& geometry);

class CDrawFibRetraceObject : public CBiToolObject {
    VELMOR_CLASS_ID(CDrawFibRetraceObject, CBiToolObject)
public:
    CDrawFibRetraceObject(const std::string& pane, const ToolPaneGeometry& g);
protected:
    bool hitsFigure(int x, int y) const override;
};

class CDrawFibFansObject : public CBiToolObject {
    VELMOR_CLASS_ID(CDrawFibFansObject, CBiToolObject)
public:
    CDrawFibFansObject(const std::string& pane, const ToolPaneGeometry& g);
protected:
    bool hitsFigure(int x, int y) const override;
};

class CSegLineObject : public CBiToolObject {
    VELMOR_CLASS_ID(CSegLineObject, CBiToolObject)
public:
    CSegLineObject(const std::string& pane, const ToolPaneGeometry& g);
protected:
    // For the arrow, which makes its own plotter.
    CSegLineObject(const std::string& pane, const ToolPaneGeometry& g, bool withPlotter);
    bool hitsFigure(int x, int y) const override;
};

class CStraightLineObject : public CBiToolObject {
    VELMOR_CLASS_ID(CStraightLineObject, CBiToolObject)
public:
    CStraightLineObject(const std::string& pane, const ToolPaneGeometry& g);
protected:
    bool hitsFigure(int x, int y) const override;
};

class CArrowLineObject : public CSegLineObject {
    VELMOR_CLASS_ID(CArrowLineObject, CSegLineObject)
public:
    CArrowLineObject(const std::string& pane, const ToolPaneGeometry& g);
};

class CRayLineObject : public CBiToolObject {
    VELMOR_CLASS_ID(CRayLineObject, CBiToolObject)
public:
    CRayLineObject(const std::string& pane, const ToolPaneGeometry& g);
protected:
    bool hitsFigure(int x, int y) const override;
};

class CHoriStraightLineObject : public CBiToolObject {
    VELMOR_CLASS_ID(CHoriStraightLineObject, CBiToolObject)
public:
    CHoriStraightLineObject(const std::string& pane, const ToolPaneGeometry& g);
    // Both anchors go to the pointer.
    void moveTo(int x, int y) override { CToolObject::beginPlace(x, y); }
protected:
    bool hitsFigure(int x, int y) const override;
};

// The horizontal segment's and ray's move: the active anchor follows the pointer; the other
// keeps its bar and takes the moved anchor's price (through its pixel row).
void moveHorizontally(CToolObject& tool, int x, int y);

class CHoriSegLineObject : public CBiToolObject {
    VELMOR_CLASS_ID(CHoriSegLineObject, CBiToolObject)
public:
    CHoriSegLineObject(const std::string& pane, const ToolPaneGeometry& g);
    void moveTo(int x, int y) override { moveHorizontally(*this, x, y); }
protected:
    bool hitsFigure(int x, int y) const override;
};

class CHoriRayLineObject : public CBiToolObject {
    VELMOR_CLASS_ID(CHoriRayLineObject, CBiToolObject)
public:
    CHoriRayLineObject(const std::string& pane, const ToolPaneGeometry& g);
    void moveTo(int x, int y) override { moveHorizontally(*this, x, y); }
protected:
    bool hitsFigure(int x, int y) const override;
};

class CVertiStraightLineObject : public CBiToolObject {
    VELMOR_CLASS_ID(CVertiStraightLineObject, CBiToolObject)
public:
    CVertiStraightLineObject(const std::string& pane, const ToolPaneGeometry& g);
    void moveTo(int x, int y) override { CToolObject::beginPlace(x, y); }
protected:
    bool hitsFigure(int x, int y) const override;
};

class CPriceLineObject : public CBiToolObject {
    VELMOR_CLASS_ID(CPriceLineObject, CBiToolObject)
public:
    CPriceLineObject(const std::string& pane, const ToolPaneGeometry& g);
    void moveTo(int x, int y) override { CToolObject::beginPlace(x, y); }
protected:
    bool hitsFigure(int x, int y) const override;
};

class CBiParallelLineObject : public CTriToolObject {
    VELMOR_CLASS_ID(CBiParallelLineObject, CTriToolObject)
public:
    CBiParallelLineObject(const std::string& pane, const ToolPaneGeometry& g);
protected:
    bool hitsFigure(int x, int y) const override;
};

class CBiParallelRayLineObject : public CTriToolObject {
    VELMOR_CLASS_ID(CBiParallelRayLineObject, CTriToolObject)
public:
    CBiParallelRayLineObject(const std::string& pane, const ToolPaneGeometry& g);
protected:
    bool hitsFigure(int x, int y) const override;
};

class CTriParallelLineObject : public CTriToolObject {
    VELMOR_CLASS_ID(CTriParallelLineObject, CTriToolObject)
public:
    CTriParallelLineObject(const std::string& pane, const ToolPaneGeometry& g);
protected:
    bool hitsFigure(int x, int y) const override;
};

}  // namespace Chart
}  // namespace Velmor
