#pragma once
// A JSON number read to the same double that the program's JSON parser (RapidJSON with its
// default flags, read back with GetDouble) gives for it, for the forms pushes carry: up to
// 18 integer digits, a fraction whose digits fit 2^53 together with them, and an exponent
// that keeps the power of ten within the parser's table. The arithmetic is the parser's own,
// step by step (the significand as an integer, one multiplication or division by a power of
// ten from the same table), so the bits are the same; any other form is declined, for the
// caller to leave to the parser.

namespace Velmor {
namespace NData {

class JsonNumberReader {
public:
    // Reads the number that starts at p. Answers the first character after it and sets out,
    // or answers nullptr (out unchanged) for a form it does not read: not a number, one the
    // parser would refuse, or one beyond the forms above. p must be NUL-terminated text.
    static const char* read(const char* p, double& out);
};

}  // namespace NData
}  // namespace Velmor
