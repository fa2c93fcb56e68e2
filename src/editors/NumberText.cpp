/*
 * Reads numbers from typed text: LeadingNumber cuts out the numeric start and converts it, and
 * WholeNumberIn rounds that and checks its range.
 */
#include "NumberText.h"

#include <cfenv>
#include <cmath>

namespace tolvar {

double LeadingNumber(const QString& text) {
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool digits = false;
    // isDigit also accepts digits of other scripts, so the code check keeps to ASCII.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    // A point counts only with a digit after it: "5." reads as 5, ".5" as 0.5 and "." as 0.
    if (i < n && text[i] == QLatin1Char('.')) {
        int j = i + 1;
        bool fraction = false;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            ++j;
            fraction = true;
        }
        if (fraction) {
            i = j;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

std::optional<std::int64_t> WholeNumberIn(const QString& text, std::int64_t lo, std::int64_t hi) {
    // nearbyint follows the rounding mode, which is to-nearest-even unless
    // someone changed it.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // 2.5 becomes 2 and 3.5 becomes 4.
    const double whole = std::nearbyint(LeadingNumber(text));
    std::fesetround(mode);
    // Compared as doubles before the cast, because converting a double that does not fit the
    // integer type is undefined.
    if (whole < static_cast<double>(lo) || whole > static_cast<double>(hi))
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

} // namespace tolvar
