/*
 * Narrows two indices to the non-blank span and copies it; an all-blank text meets at start == end
 * and comes back empty.
 */
#include "FixedText.h"

namespace tolvar {

QString TrimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace tolvar
