#include "model/MarketNumberText.h"

#include <cmath>
#include <cstdint>

#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

using Util::doubleToWString;

namespace {
// Values whose integer part fits a 64-bit integer exactly enough for display.
const double kInt64Limit = 9.2e18;

// Splits a value into its integer part and its fractional part (computed in extended
// precision, then stored as a double). Values that are not finite count as 0.
struct Split {
    bool fits = true;   // the integer part fits an int64
    int64_t whole = 0;  // when it fits
    double big = 0;     // the truncated value when it does not
    double fraction = 0;
};

Split split(double value) {
    Split s;
    if (!std::isfinite(value)) return s;
    if (std::fabs(value) >= kInt64Limit) {
        s.fits = false;
        s.big = std::trunc(value);
        return s;
    }
    s.whole = static_cast<int64_t>(value);
    const long double f = static_cast<long double>(value) - static_cast<long double>(s.whole);
    s.fraction = static_cast<double>(f);
    return s;
}

std::wstring wholeText(const Split& s, int carry) {
    if (!s.fits) return doubleToWString(s.big, 0, false);
    return Util::int64ToWString(s.whole + carry);
}

void wholeTextInto(const Split& s, int carry, std::wstring& out) {
    if (!s.fits)
        Util::assignDoubleToWString(out, s.big, 0, false);
    else
        Util::assignInt64ToWString(out, s.whole + carry);
}

// The row texts of most prices and amounts, made in integers: the integer part, and the
// fraction rounded on its own at `decimals` (ties to even), carrying into the integer part
// when it rounds up to a whole unit, as the general path below does. False for what the
// general path handles (negative, -0, not finite, beyond 64 bits, more than 17 decimals).
struct RoundedParts {
    uint64_t whole = 0;
    uint64_t fraction = 0;  // decimals digits
};

bool roundedParts(double value, int decimals, RoundedParts& out) {
    if (!(value >= 0) || std::signbit(value) || value >= kInt64Limit) return false;
    const double whole = std::trunc(value);
    uint64_t fraction;
    // value - whole is exact: the fraction of a double is itself a double.
    if (!Util::roundScaled(value - whole, decimals, fraction)) return false;
    const uint64_t unit = Util::powerOfTen(decimals);
    out.whole = static_cast<uint64_t>(whole) + fraction / unit;
    out.fraction = fraction % unit;
    return true;
}

// Sets out to n characters of text (or n times `fill` when text is null), in the capacity out
// has: these texts are remade for the drawn rows of every book snapshot, mostly at the length
// they had, and the general assign costs more than the few characters it writes.
void setText(std::wstring& out, const wchar_t* text, size_t n, wchar_t fill = L'0') {
    if (out.size() != n) out.resize(n);
    wchar_t* p = &out[0];
    for (size_t i = 0; i < n; ++i) p[i] = text ? text[i] : fill;
}

// "." and `decimals` digits of fraction (without trailing zeros when strip) into out.
void fractionInto(uint64_t fraction, int decimals, bool strip, std::wstring& out) {
    wchar_t text[24];
    text[0] = L'.';
    for (int i = decimals; i >= 1; --i) {
        text[i] = static_cast<wchar_t>(L'0' + fraction % 10);
        fraction /= 10;
    }
    size_t n = static_cast<size_t>(decimals) + 1;
    if (strip)
        while (n > 1 && text[n - 1] == L'0') --n;
    setText(out, text, n);
}

std::wstring stripZeros(std::wstring s) {
    while (!s.empty() && s.back() == L'0') s.pop_back();
    return s;
}
}  // namespace

std::wstring integerPartText(double value) { return wholeText(split(value), 0); }

void integerPartTextInto(double value, std::wstring& out) {
    if (value >= 0 && value < kInt64Limit)
        Util::assignInt64ToWString(out, static_cast<int64_t>(value));  // truncates, as the general path does
    else
        wholeTextInto(split(value), 0, out);
}

std::wstring fractionPartText(bool strip, double value, int decimals) {
    const std::wstring s = doubleToWString(split(value).fraction, decimals, strip);
    if (strip && s == L"0") return L".";
    return s.size() > 1 ? s.substr(1) : std::wstring(L".");
}

std::wstring truncatedFractionText(double value, int decimals) {
    std::wstring s = doubleToWString(split(value).fraction, decimals + 6, false);
    if (decimals > 0 && s.size() > static_cast<size_t>(decimals) + 2)
        s.resize(static_cast<size_t>(decimals) + 2);
    return stripZeros(s.substr(1));
}

std::wstring zeroPadding(int count) {
    return count > 0 ? std::wstring(static_cast<size_t>(count), L'0') : std::wstring();
}

std::wstring formatTruncated(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    const std::wstring s = doubleToWString(value, decimals + 6, false);
    const size_t point = s.find(L'.');
    if (point == std::wstring::npos) return s;
    return s.substr(0, point + static_cast<size_t>(decimals) + 1);
}

std::wstring wideSubstring(const std::wstring& text, int index, int count) {
    if (index < 0 || static_cast<size_t>(index) > text.size()) return std::wstring();
    return count < 0 ? text.substr(static_cast<size_t>(index))
                     : text.substr(static_cast<size_t>(index), static_cast<size_t>(count));
}

void amountTextsInto(double amount, std::wstring& integer, std::wstring& fraction, std::wstring& padding) {
    RoundedParts parts;
    if (roundedParts(amount, AMOUNT_TEXT_WIDTH - 1, parts)) {
        Util::assignInt64ToWString(integer, static_cast<int64_t>(parts.whole));
        fractionInto(parts.fraction, AMOUNT_TEXT_WIDTH - 1, true, fraction);
        setText(padding, nullptr, static_cast<size_t>(AMOUNT_TEXT_WIDTH) - fraction.size());
        return;
    }
    const Split s = split(amount);
    // The fractional part is below 1; a leading "1" means it rounded up to a whole unit.
    Util::assignDoubleToWString(fraction, s.fraction, 4, true);
    const int carry = (!fraction.empty() && fraction[0] == L'1') ? 1 : 0;
    wholeTextInto(s, carry, integer);
    if (carry || fraction.size() <= 1)
        fraction.assign(1, L'.');
    else
        fraction.erase(0, 1);  // "0.xx" is ".xx", in place
    const int pad = AMOUNT_TEXT_WIDTH - static_cast<int>(fraction.size());
    padding.assign(pad > 0 ? static_cast<size_t>(pad) : 0, L'0');
}

NumberTexts amountTexts(double amount) {
    NumberTexts t;
    amountTextsInto(amount, t.integer, t.fraction, t.padding);
    return t;
}

void priceTextsInto(double price, int decimals, std::wstring& integer, std::wstring& fraction) {
    RoundedParts parts;
    if (roundedParts(price, decimals, parts)) {
        Util::assignInt64ToWString(integer, static_cast<int64_t>(parts.whole));
        fractionInto(parts.fraction, decimals, false, fraction);
        return;
    }
    const Split s = split(price);
    Util::assignDoubleToWString(fraction, s.fraction, decimals, false);
    const int carry = (!fraction.empty() && fraction[0] == L'1') ? 1 : 0;
    wholeTextInto(s, carry, integer);
    if (fraction.size() > 1)
        fraction.erase(0, 1);  // "0.xx" is ".xx", in place
    else
        fraction.assign(1, L'.');
}

NumberTexts priceTexts(double price, int decimals) {
    NumberTexts t;
    priceTextsInto(price, decimals, t.integer, t.fraction);
    return t;
}

NumberTexts truncatedAmountTexts(double amount, int decimals) {
    const Split s = split(amount);
    // Six guard digits keep a binary value just below its decimal (2.5 stored as
    // 2.4999...) from losing a digit; when the guard digits themselves round the fraction
    // up to a whole unit, the unit belongs to the integer text.
    const std::wstring guarded = doubleToWString(s.fraction, decimals + 6, false);
    const int carry = (!guarded.empty() && guarded[0] == L'1') ? 1 : 0;
    NumberTexts t;
    t.integer = wholeText(s, carry);
    t.fraction = carry ? std::wstring(L".") : truncatedFractionText(amount, decimals);
    t.padding = zeroPadding(AMOUNT_TEXT_WIDTH - static_cast<int>(t.fraction.size()));
    return t;
}

}  // namespace NData
}  // namespace Velmor
