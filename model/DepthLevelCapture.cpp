#include "model/DepthLevelCapture.h"

#include <cstring>

#include "core/NumberText.h"
#include "model/JsonNumberReader.h"

namespace Velmor {
namespace NData {

namespace {
// The blanks JSON allows between tokens.
inline const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
    return p;
}

// A row of Cells numbers, read straight into the level: the form of nearly every depth
// channel, read as scanRow reads it, without its per-cell choices.
template <int Cells>
const char* scanNumberRow(const char* p, DepthLevel& level) {
    static_assert(Cells >= 1 && Cells <= 3, "a row holds at most price, amount and coin amount");
    if (*p != '[') return nullptr;
    p = skipBlanks(p + 1);
    level = DepthLevel();
    double* const cells[3] = {&level.price, &level.amount, &level.coinAmount};
    for (int c = 0; c < Cells; ++c) {
        if (c > 0) {
            if (*p != ',') return nullptr;
            p = skipBlanks(p + 1);
        }
        p = JsonNumberReader::read(p, *cells[c]);
        if (!p) return nullptr;
        p = skipBlanks(p);
    }
    return *p == ']' ? p + 1 : nullptr;  // rows with more cells go to the parser
}

inline void setCell(DepthLevel& level, int index, double value) {
    if (index == 0)
        level.price = value;
    else if (index == 1)
        level.amount = value;
    else
        level.coinAmount = value;
}
}  // namespace

void DepthLevelCapture::reset(const DepthForm& form) {
    form_ = form;
    bids.state = asks.state = SideState::Absent;
    bids.levels.clear();
    asks.levels.clear();
}

DepthLevelCapture::Side* DepthLevelCapture::side(std::string_view member) {
    if (member == "buyDepthList") return &bids;
    if (member == "sellDepthList") return &asks;
    return nullptr;
}

void DepthLevelCapture::beginSide(Side& side) {
    side.state = SideState::Levels;
    side.levels.clear();
}

const char* DepthLevelCapture::scanRow(const char* p, DepthLevel& level) const {
    if (!form_.stringCells) {
        if (form_.cells == 2) return scanNumberRow<2>(p, level);
        if (form_.cells == 3) return scanNumberRow<3>(p, level);
    }
    if (*p != '[') return nullptr;
    p = skipBlanks(p + 1);
    level = DepthLevel();
    for (int c = 0; c < form_.cells; ++c) {
        if (c > 0) {
            if (*p != ',') return nullptr;
            p = skipBlanks(p + 1);
        }
        double value = 0;
        if (form_.stringCells) {
            // A text the parser would take as it stands: no escape, no control character.
            if (*p != '"') return nullptr;
            const char* begin = ++p;
            while (static_cast<unsigned char>(*p) >= 0x20 && *p != '"' && *p != '\\') ++p;
            if (*p != '"') return nullptr;
            value = Util::leadingDoubleOr0(std::string_view(begin, static_cast<size_t>(p - begin)));
            ++p;
        } else {
            p = JsonNumberReader::read(p, value);
            if (!p) return nullptr;
        }
        setCell(level, c, value);
        p = skipBlanks(p);
    }
    return *p == ']' ? p + 1 : nullptr;  // rows with more cells go to the parser
}

const char* DepthLevelCapture::scanRows(const char* p, Side& side, bool afterRow) const {
    if (side.state != SideState::Levels) return p;
    DepthLevel level;
    if (!afterRow) {
        const char* start = skipBlanks(p);
        if (*start == ']') return start;
        const char* end = scanRow(start, level);
        if (!end) return p;
        side.levels.push_back(level);
        p = end;
    }
    for (;;) {
        const char* next = skipBlanks(p);
        if (*next == ']') return next;
        if (*next != ',') return nullptr;  // neither a comma nor the bracket after a row
        const char* value = skipBlanks(next + 1);
        const char* end = scanRow(value, level);
        if (end) {
            side.levels.push_back(level);
            p = end;
            continue;
        }
        if (*value == ']') return nullptr;  // a trailing comma
        // The parser reads that row. Straight after the array's opening bracket it expects a
        // value, so it goes on after the comma; after a row of its own, before it.
        return afterRow ? next : next + 1;
    }
}

void DepthLevelCapture::beginRow() {
    cell_ = 0;
    row_ = DepthLevel();
}

void DepthLevelCapture::cell(double value) {
    if (cell_ < form_.cells) setCell(row_, cell_, value);
    ++cell_;
}

void DepthLevelCapture::numberCell(Side& side, double value) {
    if (form_.stringCells && cell_ < form_.cells) side.state = SideState::Invalid;
    cell(value);
}

void DepthLevelCapture::stringCell(Side& side, std::string_view text) {
    if (!form_.stringCells && cell_ < form_.cells) side.state = SideState::Invalid;
    cell(cell_ < form_.cells && form_.stringCells ? Util::leadingDoubleOr0(text) : 0);
}

void DepthLevelCapture::otherCell(Side& side) {
    if (cell_ < form_.cells) side.state = SideState::Invalid;
    ++cell_;
}

void DepthLevelCapture::endRow(Side& side) {
    if (side.state != SideState::Levels) return;
    if (cell_ < form_.cells) {
        side.state = SideState::Invalid;
        return;
    }
    side.levels.push_back(row_);
}

}  // namespace NData
}  // namespace Velmor
