/*
 * Turns typed text into a whole number in three stages: a pattern cuts out the leading number, it
 * is converted to a double, and that is rounded and checked against 32 bits.
 */
#include "DropAmount.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace tolvar {

DropAmount ReadDropAmount(const QString& typed) {
    static const QRegularExpression leading(
        QStringLiteral("^[ \\t]*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
    DropAmount out;
    const QRegularExpressionMatch m = leading.match(typed);
    if (!m.hasMatch()) {
        out.Text = QStringLiteral("0");
        return out;
    }
    bool ok = false;
    const double number = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        out.Fits = false;
        out.Text = typed;
        return out;
    }
    // Halves go to the even neighbour, as the platform's integer conversion
    // of a typed amount always did.
    const double whole = std::nearbyint(number);
    // Must come before the cast, which is undefined for a double outside the range.
    if (whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max()) {
        out.Fits = false;
        out.Text = typed;
        return out;
    }
    out.Value = static_cast<std::int32_t>(whole);
    // Text keeps a fraction that Value loses: "2.5" gives 2 but still shows 2.5, while "1e3" shows
    // 1000.
    out.Text = number == whole ? QString::number(out.Value) : QString::number(number, 'g', 15);
    return out;
}

} // namespace tolvar
