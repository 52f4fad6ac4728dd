/*
 * Turns recorded drawing calls into text, one line for each operation, so that a whole log can be
 * compared as a string. DrawOp::str writes the name and arguments and then the attributes that
 * apply, and DrawingLog::text joins those lines. The process-wide log is a plain pointer that is
 * stored here but not owned, so whoever sets it must keep the log alive until it is replaced.
 */
#include "platform/gdiplus/DrawingLog.h"

#include <cstdio>

#include "platform/gdiplus/TextEngine.h"

namespace Velmor {
namespace Platform {

namespace {

DrawingLog* g_global = nullptr;

// Integers print without decimals so that logs of integer calls read naturally.
void appendNumber(std::string& out, float v) {
    char buf[32];
    // 12.0 prints as 12 and 12.5 as 12.5. Fractions keep six significant digits, so 1234.5678
    // prints as 1234.57.
    if (v == static_cast<float>(static_cast<long long>(v)))
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    out += buf;
}

void appendList(std::string& out, const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (i) out += ',';
        appendNumber(out, v[i]);
    }
}

void appendHex(std::string& out, uint32_t v) {
    char buf[16];
    // Padded to eight digits so that alpha always shows: opaque red is FFFF0000.
    std::snprintf(buf, sizeof buf, "%08X", v);
    out += buf;
}

}  // namespace

std::string DrawOp::str() const {
    std::string out = op;
    out += '(';
    appendList(out, args.data(), args.size());
    out += ')';
    // A positive width is the only sign of a pen; without it the colour is labelled as a plain
    // colour and no width or dash is written.
    bool pen = penWidth > 0;
    bool text_ = op == "DrawString" || op == "MeasureString";
    if (op != "SetClip" && op != "ResetClip" && op != "IntersectClip" && op != "BitBlt" &&
        op != "StretchBlt" && op != "DrawImage" && op != "MeasureString") {
        out += pen ? " pen=" : " color=";
        appendHex(out, color);
    }
    if (pen) {
        out += " w=";
        appendNumber(out, penWidth);
        if (!dash.empty()) {
            out += " dash=";
            appendList(out, dash.data(), dash.size());
        }
    }
    // The default of -1 means the call has no fill mode, so nothing is printed.
    if (fillMode >= 0) out += fillMode == 1 ? " winding" : " alternate";
    if (!path.empty()) out += " path=[" + path + "]";
    if (text_) {
        out += " text=\"" + TextEngine::toUtf8(text.data(), static_cast<int>(text.size())) + "\"";
        out += " font=" + TextEngine::toUtf8(fontFamily.data(), static_cast<int>(fontFamily.size()));
        out += '/';
        appendNumber(out, fontSize);
        // A bold 12 point Arial reads font=Arial/12pt/bold; units other than pixel and point print
        // as u.
        out += fontUnit == 2 ? "px" : fontUnit == 3 ? "pt" : "u";
        if (fontStyle & 1) out += "/bold";
        out += " align=";
        appendNumber(out, float(align));
        out += ',';
        appendNumber(out, float(lineAlign));
        out += " box=";
        appendList(out, layout, 4);
        if (missingGlyphs) {
            out += " missing=";
            appendNumber(out, float(missingGlyphs));
        }
    }
    if (rop) {
        out += " rop=";
        appendHex(out, rop);
    }
    if (clipped && op != "SetClip" && op != "IntersectClip") {
        out += " clip=";
        appendList(out, clip, 4);
    }
    // In GDI+, smoothing modes 2 and 4 are high quality and anti-alias.
    if (smoothing == 2 || smoothing == 4) out += " aa";
    return out;
}

// The result holds copies, so it stays valid after the log is cleared or grows.
std::vector<DrawOp> DrawingLog::named(const std::string& op) const {
    std::vector<DrawOp> out;
    for (const DrawOp& o : ops)
        if (o.op == op) out.push_back(o);
    return out;
}

std::string DrawingLog::text() const {
    std::string out;
    for (const DrawOp& o : ops) {
        out += o.str();
        out += '\n';
    }
    return out;
}

void DrawingLog::setGlobal(DrawingLog* log) { g_global = log; }
DrawingLog* DrawingLog::global() { return g_global; }

}  // namespace Platform
}  // namespace Velmor
