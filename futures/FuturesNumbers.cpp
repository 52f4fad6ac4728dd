#include "futures/FuturesNumbers.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

const wchar_t* const kUnknownFigureText = L"--";

namespace {

std::wstring stripped(std::wstring text) {
    if (text.find(L'.') == std::wstring::npos) return text;
    while (!text.empty() && text.back() == L'0') text.pop_back();
    if (!text.empty() && text.back() == L'.') text.pop_back();
    return text;
}

double scaleOf(int decimals) {
    double s = 1;
    for (int i = 0; i < decimals; ++i) s *= 10;
    return s;
}

// value * 10^decimals rounded up or down to a whole number. Binary fractions carry noise
// (0.1 + 0.2 is 0.30000000000000004, 0.29 * 10000 is 2899.9999999999995): a scaled value
// within a billionth of a whole number counts as that number, so 0.3 is not rounded up to
// 0.3001 nor 0.29 down to 0.2899.
double directedWhole(double value, int decimals, bool up) {
    const double scaled = value * scaleOf(decimals);
    const double nearest = std::round(scaled);
    if (std::fabs(scaled - nearest) <= 1e-9 * std::max(1.0, std::fabs(scaled))) return nearest;
    return up ? std::ceil(scaled) : std::floor(scaled);
}

// Rounded up or down at `decimals` places and printed with exactly that many.
std::wstring directed(double value, int decimals, bool up) {
    const double whole = directedWhole(value, decimals, up);
    // A value too large for the scaled form keeps its own digits.
    const double shown = std::isfinite(whole) ? whole / scaleOf(decimals) : value;
    return Util::doubleToWString(shown, decimals, false);
}

double readBack(const std::string& text) {
    double out = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() ? out : notKnown();
}

}  // namespace

std::wstring figureText(double value, int decimals, Rounding rounding, bool strip) {
    if (!isKnown(value)) return kUnknownFigureText;
    if (decimals < 0) decimals = 0;
    if (decimals > 8) decimals = 8;
    std::wstring text;
    switch (rounding) {
        case Rounding::Up: text = directed(value, decimals, true); break;
        case Rounding::Down: text = directed(value, decimals, false); break;
        default: text = Util::doubleToWString(value, decimals, false); break;
    }
    // "-0.00" says nothing more than "0.00".
    if (text.size() > 1 && text[0] == L'-' && text.find_first_not_of(L"-0.") == std::wstring::npos)
        text.erase(0, 1);
    return strip ? stripped(std::move(text)) : text;
}

std::wstring truncatedFigureText(double value, int decimals) {
    if (!isKnown(value)) return kUnknownFigureText;
    return Util::doubleToWStringTruncated(value, decimals, false);
}

double roundedDown4(double value) {
    if (!isKnown(value)) return value;
    const double whole = directedWhole(value, 4, false);
    if (!std::isfinite(whole)) return value;
    return readBack(Util::doubleToString(whole / 10000.0, 4, false));
}

double rounded8(double value) {
    if (!isKnown(value)) return value;
    return readBack(Util::doubleToString(value, 8, false));
}

int32_t truncatedInt(double value) {
    if (!std::isfinite(value)) return 0;
    const double t = std::trunc(value);
    if (t < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        t > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(t);
}

}  // namespace NData
}  // namespace Velmor
