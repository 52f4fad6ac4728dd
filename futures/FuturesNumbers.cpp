#include "futures/FuturesNumbers.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/NumberText.h"
#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

const wchar_t* const kUnknownFigureText = L"--";

namespace {

double scaleOf(int decimals) {
    double s = 1;
    for (int i = 0; i < decimals; ++i) s *= 10;
    return s;
}

// Every finite double printed with at most 8 decimals fits: 309 integer digits, a sign, a
// point and the decimals.
constexpr size_t kTextBuffer = 330;

// The value with `decimals` decimals, rounded to nearest as printf does, into buf; answers
// the end. Built here without intermediate strings: row texts are made by the thousand.
char* printFixed(char* buf, double value, int decimals) {
    return std::to_chars(buf, buf + kTextBuffer, value, std::chars_format::fixed, decimals).ptr;
}

double readBack(const char* first, const char* last) {
    double out = 0;
    return Util::wholeDouble(std::string_view(first, static_cast<size_t>(last - first)), out) ? out : notKnown();
}

}  // namespace

std::wstring figureText(double value, int decimals, Rounding rounding, bool strip) {
    if (!isKnown(value)) return kUnknownFigureText;
    if (decimals < 0) decimals = 0;
    if (decimals > 8) decimals = 8;
    double shown = value;
    if (rounding != Rounding::Nearest) {
        const double whole = Util::directedWhole(value, decimals, rounding == Rounding::Up);
        // A value too large for the scaled form keeps its own digits.
        if (std::isfinite(whole)) shown = whole / scaleOf(decimals);
    }
    char buf[kTextBuffer];
    const char* first = buf;
    char* last = printFixed(buf, shown, decimals);
    if (strip && decimals > 0) {
        while (last[-1] == '0') --last;
        if (last[-1] == '.') --last;
    }
    // "-0.00" says nothing more than "0.00".
    if (*first == '-' && std::find_if(first + 1, static_cast<const char*>(last), [](char c) {
                             return c != '0' && c != '.';
                         }) == last)
        ++first;
    return std::wstring(first, static_cast<const char*>(last));
}

std::wstring truncatedFigureText(double value, int decimals) {
    if (!isKnown(value)) return kUnknownFigureText;
    return Util::doubleToWStringTruncated(value, decimals, false);
}

double roundedDown4(double value) {
    if (!isKnown(value)) return value;
    const double whole = Util::directedWhole(value, 4, false);
    if (!std::isfinite(whole)) return value;
    char buf[kTextBuffer];
    return readBack(buf, printFixed(buf, whole / 10000.0, 4));
}

double rounded8(double value) {
    if (!isKnown(value)) return value;
    char buf[kTextBuffer];
    return readBack(buf, printFixed(buf, value, 8));
}

int32_t truncatedInt(double value) {
    if (!std::isfinite(value)) return 0;
    // A whole number carried a unit below itself by binary noise (1.005 coins at 60000 in
    // contracts of 100 is 602.9999999999999) is that number; only a true fraction is cut.
    const double t = std::copysign(Util::directedWhole(std::fabs(value), 0, false), value);
    if (t < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        t > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(t);
}

}  // namespace NData
}  // namespace Velmor
