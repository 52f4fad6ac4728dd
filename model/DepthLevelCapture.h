#pragma once
// The depth sides of one pushed payload, read straight from the text while it is parsed,
// without building a JSON node per level: what OrderBookItemList's parsers read from the
// "buyDepthList" and "sellDepthList" arrays of a parsed payload, with the same verdicts.
//
// A side is read in two ways that can take turns within one array: scanRows() reads plain
// rows from the text itself (numbers through JsonNumberReader, strings without escapes), and
// stops before anything else, which the JSON parser then parses and reports row by row,
// cell by cell (beginRow, numberCell, stringCell, otherCell, endRow, notARow).
//
// Verdicts, as for a parsed array: a row that is not an array, or has fewer cells than the
// form reads, or a read cell of the other kind, makes the side invalid (its parse throws);
// cells after those read are not looked at.

#include <string_view>
#include <vector>

#include "model/OrderBookItemList.h"

namespace Velmor {
namespace NData {

// What a depth channel's rows hold: how many cells are read (2: price, amount; 3: futures,
// with the coin amount) and whether they are decimal texts rather than numbers.
struct DepthForm {
    int cells = 2;
    bool stringCells = false;
};

class DepthLevelCapture {
public:
    enum class SideState : unsigned char {
        Absent,   // not read from the text: the parsed payload says what the side is
        Levels,   // read: the levels below
        Invalid,  // read, and not a side of levels
    };
    struct Side {
        SideState state = SideState::Absent;
        std::vector<DepthLevel> levels;
    };

    // Starts afresh for a payload of that form (the sides' arrays are kept for reuse).
    void reset(const DepthForm& form);
    const DepthForm& form() const { return form_; }

    // The side named so in a payload, or nullptr.
    Side* side(std::string_view member);
    Side bids;
    Side asks;

    // The array of `side` has begun: it holds levels until shown otherwise.
    void beginSide(Side& side);
    // Reads plain rows at p and answers where the parser is to go on. p is the position
    // just after the array's '[' (afterRow false: the parser expects the first value or the
    // closing bracket) or just after a row the parser read (afterRow true: it expects a comma
    // or the closing bracket). The answer leaves the parser in the state it expects there,
    // as if it had read the rows taken here itself: at the closing bracket once every row up
    // to it was read, else at the row (or the comma before it) that is left to the parser.
    // nullptr: what follows a row is not JSON (neither a comma and a value nor the bracket),
    // which the parse is to refuse.
    const char* scanRows(const char* p, Side& side, bool afterRow) const;

    // The parser's report of a row of `side`, for the rows scanRows left to it.
    void notARow(Side& side) const { side.state = SideState::Invalid; }
    void beginRow();
    void numberCell(Side& side, double value);
    void stringCell(Side& side, std::string_view text);
    void otherCell(Side& side);  // a literal, an object or an array
    void endRow(Side& side);

private:
    // Reads one row at p (its '['); answers the position after its ']' or nullptr.
    const char* scanRow(const char* p, DepthLevel& level) const;
    void cell(double value);

    DepthForm form_;
    int cell_ = 0;       // cells of the current row so far
    DepthLevel row_;     // the current row's values
};

}  // namespace NData
}  // namespace Velmor
